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

#include "local_services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::LocalServices;
using tavrix::local_services::LocalServicesOptions;

namespace {

/// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
qint64 statusKb(const char *field) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

double mb(qint64 kb) {
    return double(kb) / 1024.0;
}

/// Sends one request and returns the reply's status, 0 when the connection failed first.
int exchange(quint16 port, const QByteArray &head, const QByteArray &body) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int status = 0;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        bool sent = ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL) == head.size();
        for (qsizetype offset = 0; sent && offset < body.size();) {
            const ssize_t n =
                ::send(fd, body.constData() + offset, size_t(body.size() - offset), MSG_NOSIGNAL);
            if (n <= 0)
                break; // refused and closed: the reply may still be there to read
            offset += n;
        }
        char reply[64] = {};
        const ssize_t n = ::recv(fd, reply, sizeof reply - 1, 0);
        if (n >= 12)
            status = QByteArray(reply + 9, 3).toInt();
    }
    ::close(fd);
    return status;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int clients = argc > 1 ? std::max(1, atoi(argv[1])) : 48;
    const qsizetype bodyBytes = qsizetype(argc > 2 ? std::max(1, atoi(argv[2])) : 10) * 1000 * 1000;

    QTemporaryDir dir;
    QFile seed(dir.filePath(u"seed.json"_s));
    if (!seed.open(QIODevice::WriteOnly) || seed.write("{}") != 2)
        return 1;
    seed.close();
    LocalServicesOptions options;
    options.dataDir = dir.filePath(u"data"_s);
    options.seedFile = seed.fileName();
    LocalServices services(options);
    QString error;
    const auto base = services.start(&error);
    if (!base || !services.waitUntilReady(60000)) {
        std::fprintf(stderr, "the services did not start: %s\n", qPrintable(error));
        return 1;
    }
    const quint16 port = quint16(base->port());
    const QByteArray head = "POST /v1/projects/tavrix-local/databases/(default)/documents:commit "
                            "HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                            "Content-Length: " +
                            QByteArray::number(bodyBytes) + "\r\n\r\n";
    const QByteArray body(bodyBytes, ' ');

    // A warm-up request, so that the baseline holds the services' own start-up allocations.
    exchange(port, head, body);
    QThread::msleep(500);
    const qint64 baseline = statusKb("VmRSS");
    // Resets the peak (VmHWM) to the present resident size.
    {
        QFile clear(u"/proc/self/clear_refs"_s);
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }

    std::mutex statusesMutex;
    std::map<int, int> statuses;
    std::atomic<qint64> sampledPeak = baseline;
    std::atomic<bool> running = true;
    std::thread sampler([&] {
        while (running) {
            const qint64 rss = statusKb("VmRSS");
            qint64 seen = sampledPeak;
            while (rss > seen && !sampledPeak.compare_exchange_weak(seen, rss)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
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
    running = false;
    sampler.join();
    const qint64 after = statusKb("VmRSS");
    const qint64 peak = std::max(statusKb("VmHWM"), qint64(sampledPeak));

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
    services.stop();
    return 0;
}
