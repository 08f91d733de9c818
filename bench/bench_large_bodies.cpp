// The local services' memory under large request bodies: 48 clients each send a 10 MB body at
// once (a Firestore commit without sign-in, so that every body is read whole and then refused),
// and the program prints the process's resident memory before, at its peak and after the run,
// against the bound on the body bytes held at once, with the replies by status.
//
//     build/bench/bench_large_bodies [clients, default 48] [MB per body, default 10]
//
// The services run in this process (as the host starts them); the clients are threads of it
// writing from one shared buffer over blocking loopback sockets, so that they add no more than
// that buffer and their stacks.

#include "bench_services.h"
#include "process_figures.h"
#include "raw_http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::LocalServicesOptions;

namespace {

/// Sends one request and returns the reply's status, 0 when the connection failed first.
int exchange(quint16 port, const QByteArray &head, const QByteArray &body) {
    const int fd = connectLoopback(port);
    if (fd < 0)
        return 0;
    // Refused and closed before the body is all sent: the reply may still be there to read.
    if (sendAll(fd, head))
        (void)sendAll(fd, body);
    char reply[64] = {};
    const ssize_t n = ::recv(fd, reply, sizeof reply - 1, 0);
    ::close(fd);
    return answerStatus(QByteArray(reply, n > 0 ? qsizetype(n) : 0));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int clients = argc > 1 ? std::max(1, atoi(argv[1])) : 48;
    const qsizetype bodyBytes = qsizetype(argc > 2 ? std::max(1, atoi(argv[2])) : 10) * 1000 * 1000;

    QTemporaryDir dir;
    LocalServicesOptions options;
    const auto services = startServices(dir, "{}", options);
    if (!services)
        return 1;
    const quint16 port = quint16(services->baseUrl().port());
    const QByteArray head = "POST /v1/projects/tavrix-local/databases/(default)/documents:commit "
                            "HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                            "Content-Length: " +
                            QByteArray::number(bodyBytes) + "\r\n\r\n";
    const QByteArray body(bodyBytes, ' ');

    // A warm-up request, so that the baseline holds the services' own start-up allocations.
    exchange(port, head, body);
    QThread::msleep(500);
    const qint64 baseline = statusKb("VmRSS");
    PeakResidentMemory peakMemory(baseline);

    std::mutex statusesMutex;
    std::map<int, int> statuses;
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&] {
            const int status = exchange(port, head, body);
            std::lock_guard lock(statusesMutex);
            ++statuses[status];
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const qint64 elapsedMs = timer.elapsed();
    // The services give large bodies back a moment after the last reply.
    QThread::msleep(1500);
    const qint64 peak = peakMemory.stop();
    const qint64 after = statusKb("VmRSS");

    const double bound = double(options.maxBodyBytesInFlight) / (1024.0 * 1024.0);
    std::printf("%d concurrent bodies of %.1f MB in %lld ms; replies:", clients,
                double(bodyBytes) / 1e6, static_cast<long long>(elapsedMs));
    for (const auto &[status, count] : statuses)
        std::printf(" %d x%d", status, count);
    std::printf("\n");
    std::printf("resident memory: before %.1f MB, peak %.1f MB (+%.1f MB), after the run %.1f MB "
                "(+%.1f MB)\n",
                mb(baseline), mb(peak), mb(peak - baseline), mb(after), mb(after - baseline));
    std::printf("bound on body bytes held at once: %.1f MB; peak growth / bound = %.2f; "
                "kept after the run / bound = %.2f\n",
                bound, mb(peak - baseline) / bound, mb(after - baseline) / bound);
    services->stop();
    return 0;
}
