// The local services' memory under replies their clients never take: each of N connections asks
// for one list of about 7.2 MB and then reads nothing. The program prints the process's resident
// memory before, at its peak while the connections wait and after they have closed, against the
// bound on the reply bytes held for all connections, with the replies by status and the time an
// application read and write took meanwhile.
//
//     build/bench/bench_unread_replies [connections, default 100] [reply MB, default 7.2]
//
// The services run in this process (as the host starts them); the clients are plain blocking
// loopback sockets of the main thread with a small receive buffer, so that the replies wait in
// the services rather than in the kernel.

#include "bench_services.h"
#include "one_admin_seed.h"
#include "process_figures.h"
#include "raw_http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::LocalServicesOptions;

namespace {

/// The clients' receive buffer: small, so that the replies wait in the services.
constexpr int receiveBuffer = 16 * 1024;

/// The status of the reply that began on `fd`, without taking it; 0 while none began.
int peekStatus(int fd) {
    char head[12] = {};
    const ssize_t n = ::recv(fd, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
    return answerStatus(QByteArray(head, n > 0 ? qsizetype(n) : 0));
}

/// One whole exchange, as the application makes it; the status, 0 on failure.
int exchange(quint16 port, const QByteArray &request) {
    const int fd = connectLoopback(port, receiveBuffer);
    if (fd < 0)
        return 0;
    int status = 0;
    if (sendAll(fd, request)) {
        QByteArray reply;
        char buffer[65536];
        while (wholeAnswerLength(reply) == 0) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            reply.append(buffer, n);
        }
        if (wholeAnswerLength(reply) > 0)
            status = answerStatus(reply);
    }
    ::close(fd);
    return status;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int connections = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const double replyMb = argc > 2 ? std::max(0.1, atof(argv[2])) : 7.2;
    constexpr int documents = 10;
    const qsizetype fieldBytes = qsizetype(replyMb * 1e6 / documents);

    QTemporaryDir dir;
    LocalServicesOptions options;
    options.passwordHashIterations = 1000;
    options.maxConnections = std::max(256, connections + 16);
    const auto services = startServices(dir, oneAdminSeed, options);
    if (!services)
        return 1;
    for (int i = 0; i < documents; ++i) {
        if (!services->writeDocument(u"gyms/Gym A/inventory/large-%1"_s.arg(i),
                                     {{u"name"_s, QString(fieldBytes, u'x')}})) {
            std::fprintf(stderr, "writing the documents failed\n");
            return 1;
        }
    }
    const quint16 port = quint16(services->baseUrl().port());
    const QString token = services->issueIdToken(u"admin-a"_s);
    const QByteArray documentsPath = "/v1/projects/tavrix-local/databases/(default)/documents";
    const QByteArray list = rawRequest("GET", documentsPath + "/gyms/Gym%20A/inventory", token);
    const QByteArray read = rawRequest("GET", documentsPath + "/gyms/Gym%20A", token);
    const QByteArray write = rawRequest("PATCH", documentsPath + "/gyms/Gym%20A/inventory/water",
                                        token, R"({"fields": {"name": {"stringValue": "Water"}}})");

    // A warm-up read of the list, so that the baseline holds the services' start-up allocations.
    exchange(port, list);
    QThread::msleep(500);
    const qint64 baseline = statusKb("VmRSS");
    PeakResidentMemory peakMemory(baseline);

    std::vector<int> unread;
    for (int i = 0; i < connections; ++i) {
        const int fd = connectLoopback(port, receiveBuffer);
        if (fd >= 0 && sendAll(fd, list))
            unread.push_back(fd);
    }
    // Every connection has the start of its reply (or a refusal), 60 s at most.
    QElapsedTimer waiting;
    waiting.start();
    std::map<int, int> statuses;
    while (waiting.elapsed() < 60000) {
        statuses.clear();
        for (const int fd : unread)
            ++statuses[peekStatus(fd)];
        if (statuses[0] == 0)
            break;
        QThread::msleep(50);
    }
    const qint64 heldReplies = services->httpHeldBytes().unsentReplies;
    QElapsedTimer timer;
    timer.start();
    const int readStatus = exchange(port, read);
    const qint64 readMs = timer.restart();
    const int writeStatus = exchange(port, write);
    const qint64 writeMs = timer.elapsed();
    const qint64 duringRss = statusKb("VmRSS");

    for (const int fd : unread)
        ::close(fd);
    // The services give the memory back a moment after the connections went.
    QThread::msleep(2000);
    const qint64 peak = peakMemory.stop();
    const qint64 after = statusKb("VmRSS");

    const double bound = double(options.maxUnsentReplyBytesInAll) / (1024.0 * 1024.0);
    std::printf("%d connections each asked for %.1f MB and read nothing; replies:", connections,
                replyMb);
    for (const auto &[status, count] : statuses)
        std::printf(" %d x%d", status, count);
    std::printf("\n");
    std::printf("reply bytes held for them: %.1f MB (bound %.1f MB); meanwhile an application "
                "read %d in %lld ms, a write %d in %lld ms\n",
                double(heldReplies) / (1024.0 * 1024.0), bound, readStatus,
                static_cast<long long>(readMs), writeStatus, static_cast<long long>(writeMs));
    std::printf("resident memory: before %.1f MB, while they waited %.1f MB, peak %.1f MB "
                "(+%.1f MB), after they closed %.1f MB (+%.1f MB)\n",
                mb(baseline), mb(duringRss), mb(peak), mb(peak - baseline), mb(after),
                mb(after - baseline));
    services->stop();
    return 0;
}
