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

#include "local_services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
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

/// A connected loopback socket with a small receive buffer; -1 when it cannot connect.
int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int receiveBuffer = 16 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const QByteArray &bytes) {
    for (qsizetype offset = 0; offset < bytes.size();) {
        const ssize_t n =
            ::send(fd, bytes.constData() + offset, size_t(bytes.size() - offset), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        offset += n;
    }
    return true;
}

/// The status of the reply that began on `fd`, without taking it; 0 while none began.
int peekStatus(int fd) {
    char head[16] = {};
    const ssize_t n = ::recv(fd, head, 12, MSG_PEEK | MSG_DONTWAIT);
    return n >= 12 ? QByteArray(head + 9, 3).toInt() : 0;
}

/// One whole exchange, as the application makes it; the status, 0 on failure.
int exchange(quint16 port, const QByteArray &request) {
    const int fd = connectTo(port);
    if (fd < 0)
        return 0;
    int status = 0;
    if (sendAll(fd, request)) {
        QByteArray reply;
        char buffer[65536];
        while (true) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            reply.append(buffer, n);
            const qsizetype end = reply.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            const qsizetype length = reply.indexOf("Content-Length: ");
            const qsizetype body =
                length < 0 ? 0
                           : reply.mid(length + 16, reply.indexOf('\r', length) - length - 16)
                                 .toLongLong();
            if (reply.size() >= end + 4 + body) {
                status = reply.mid(9, 3).toInt();
                break;
            }
        }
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
    QFile seed(dir.filePath(u"seed.json"_s));
    if (!seed.open(QIODevice::WriteOnly) ||
        seed.write(R"({"accounts": [{"uid": "admin-a", "email": "a@example.com",
                                      "password": "secret-pw"}],
                       "documents": [
                         {"path": "gyms/Gym A", "fields": {"name": "Gym A", "code": 7}},
                         {"path": "admins/admin-a", "fields": {
                           "user_ID": "admin-a", "email": "a@example.com", "is_admin": true,
                           "is_approved": true, "current_gym": "Gym A",
                           "gym_subscriptions": [{"name": "Gym A", "code": 7}]}}]})") <= 0)
        return 1;
    seed.close();
    LocalServicesOptions options;
    options.dataDir = dir.filePath(u"data"_s);
    options.seedFile = seed.fileName();
    options.passwordHashIterations = 1000;
    options.maxConnections = std::max(256, connections + 16);
    LocalServices services(options);
    QString error;
    const auto base = services.start(&error);
    if (!base || !services.waitUntilReady(60000)) {
        std::fprintf(stderr, "the services did not start: %s\n", qPrintable(error));
        return 1;
    }
    for (int i = 0; i < documents; ++i) {
        if (!services.writeDocument(u"gyms/Gym A/inventory/large-%1"_s.arg(i),
                                    {{u"name"_s, QString(fieldBytes, u'x')}})) {
            std::fprintf(stderr, "writing the documents failed\n");
            return 1;
        }
    }
    const quint16 port = quint16(base->port());
    const QByteArray token = services.issueIdToken(u"admin-a"_s).toUtf8();
    const QByteArray documentsPath = "/v1/projects/tavrix-local/databases/(default)/documents";
    const QByteArray headers = " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                               "\r\nContent-Type: application/json\r\n";
    const QByteArray list = "GET " + documentsPath + "/gyms/Gym%20A/inventory" + headers + "\r\n";
    const QByteArray read = "GET " + documentsPath + "/gyms/Gym%20A" + headers + "\r\n";
    const QByteArray writeBody = R"({"fields": {"name": {"stringValue": "Water"}}})";
    const QByteArray write = "PATCH " + documentsPath + "/gyms/Gym%20A/inventory/water" + headers +
                             "Content-Length: " + QByteArray::number(writeBody.size()) +
                             "\r\n\r\n" + writeBody;

    // A warm-up read of the list, so that the baseline holds the services' start-up allocations.
    exchange(port, list);
    QThread::msleep(500);
    const qint64 baseline = statusKb("VmRSS");
    {
        QFile clear(u"/proc/self/clear_refs"_s);
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }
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

    std::vector<int> unread;
    for (int i = 0; i < connections; ++i) {
        const int fd = connectTo(port);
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
    const qint64 heldReplies = services.httpHeldBytes().unsentReplies;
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
    running = false;
    sampler.join();
    const qint64 after = statusKb("VmRSS");
    const qint64 peak = std::max(statusKb("VmHWM"), qint64(sampledPeak));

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
    services.stop();
    return 0;
}
