#include "native_host.h"

#include <atomic>

#include <windows.h>

namespace {

// The console calls its handlers on a thread of its own; the watch's state is shared with it.
// (A slim reader/writer lock: mingw-w64's win32 thread model has no std::mutex.)
SRWLOCK s_lock = SRWLOCK_INIT;
std::function<void(std::string_view)> *s_onRequest = nullptr;
std::atomic_bool s_isRequested = false;

class ExclusiveLock {
public:
    ExclusiveLock() { ::AcquireSRWLockExclusive(&s_lock); }
    ~ExclusiveLock() { ::ReleaseSRWLockExclusive(&s_lock); }
    ExclusiveLock(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(const ExclusiveLock &) = delete;
};

BOOL WINAPI onConsoleControl(DWORD controlType) {
    if (controlType != CTRL_C_EVENT && controlType != CTRL_BREAK_EVENT)
        return FALSE;
    // Only the first request is handed on; the next one goes to the default handler, which ends
    // the process.
    if (s_isRequested.exchange(true))
        return FALSE;
    const ExclusiveLock lock;
    if (s_onRequest == nullptr)
        return FALSE;
    (*s_onRequest)(controlType == CTRL_C_EVENT ? "Ctrl+C" : "Ctrl+Break");
    return TRUE;
}

} // namespace

struct TerminationWatch::State {
    std::function<void(std::string_view)> onRequest;
};

TerminationWatch::TerminationWatch(std::function<void(std::string_view)> onRequest)
    : m_state(std::make_unique<State>()) {
    const ExclusiveLock lock;
    if (s_onRequest != nullptr || ::SetConsoleCtrlHandler(onConsoleControl, TRUE) == 0) {
        m_state.reset();
        return;
    }
    m_state->onRequest = std::move(onRequest);
    s_onRequest = &m_state->onRequest;
    s_isRequested = false;
}

TerminationWatch::~TerminationWatch() {
    if (!m_state)
        return;
    ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
    const ExclusiveLock lock;
    s_onRequest = nullptr;
}

bool TerminationWatch::isWatching() const {
    return m_state != nullptr;
}
