#include "native_host.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array watchedSignals{SIGTERM, SIGINT};
// Written to the pipe by the watch itself: the reading thread ends.
constexpr unsigned char stopByte = 0;

// The pipe's writing end, for the handler; -1 while nothing watches.
volatile std::sig_atomic_t s_writeEnd = -1;

extern "C" void onTerminationSignal(int signalNumber) {
    // write() is one of the few calls a signal handler may make; errno is the interrupted
    // code's and is left as it was.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(s_writeEnd, &byte, 1);
    errno = savedErrno;
}

std::string_view signalName(unsigned char signalNumber) {
    return signalNumber == SIGTERM ? "SIGTERM" : "SIGINT";
}

} // namespace

struct TerminationWatch::State {
    std::array<int, 2> pipe{-1, -1};
    std::array<struct sigaction, watchedSignals.size()> previous{};
    std::array<bool, watchedSignals.size()> isInstalled{};
    std::thread reader;
};

TerminationWatch::TerminationWatch(std::function<void(std::string_view)> onRequest)
    : m_state(std::make_unique<State>()) {
    // The handler never waits: the writing end does not block.
    if (s_writeEnd != -1 || ::pipe2(m_state->pipe.data(), O_CLOEXEC) != 0 ||
        ::fcntl(m_state->pipe[1], F_SETFL, O_NONBLOCK) != 0) {
        for (const int end : m_state->pipe) {
            if (end != -1)
                ::close(end);
        }
        m_state.reset();
        return;
    }
    s_writeEnd = m_state->pipe[1];
    m_state->reader = std::thread([readEnd = m_state->pipe[0], onRequest = std::move(onRequest)] {
        for (;;) {
            unsigned char byte = stopByte;
            const ssize_t count = ::read(readEnd, &byte, 1);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0 || byte == stopByte)
                return;
            onRequest(signalName(byte));
        }
    });

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the handler serves one signal; the next one of the kind ends the program.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        struct sigaction &previous = m_state->previous[i];
        if (::sigaction(watchedSignals[i], nullptr, &previous) != 0 ||
            previous.sa_handler == SIG_IGN)
            continue;
        m_state->isInstalled[i] = ::sigaction(watchedSignals[i], &action, nullptr) == 0;
    }
}

TerminationWatch::~TerminationWatch() {
    if (!m_state)
        return;
    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        if (m_state->isInstalled[i])
            ::sigaction(watchedSignals[i], &m_state->previous[i], nullptr);
    }
    const unsigned char stop = stopByte;
    while (::write(m_state->pipe[1], &stop, 1) < 0 && errno == EINTR) {
    }
    m_state->reader.join();
    s_writeEnd = -1;
    ::close(m_state->pipe[0]);
    ::close(m_state->pipe[1]);
}

bool TerminationWatch::isWatching() const {
    return m_state != nullptr;
}
