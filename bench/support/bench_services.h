#pragma once

// The local services in the benchmark's own process, as the host starts them, and the plain
// blocking loopback sockets the benchmarks' clients talk to them over.

#include "local_services.h"
#include "raw_http.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

/// The services on a free loopback port over a data folder in `dir`, seeded with `seed` (the
/// seed file's JSON), once they are ready; `options` gets the folder and the seed. Null, with why
/// on stderr, when they did not start.
inline std::unique_ptr<tavrix::local_services::LocalServices>
startServices(const QTemporaryDir &dir, const QByteArray &seed,
              tavrix::local_services::LocalServicesOptions &options) {
    QFile seedFile(dir.filePath(QStringLiteral("seed.json")));
    if (!seedFile.open(QIODevice::WriteOnly) || seedFile.write(seed) != seed.size()) {
        std::fprintf(stderr, "the seed could not be written\n");
        return nullptr;
    }
    seedFile.close();
    options.dataDir = dir.filePath(QStringLiteral("data"));
    options.seedFile = seedFile.fileName();
    auto services = std::make_unique<tavrix::local_services::LocalServices>(options);
    QString error;
    if (!services->start(&error) || !services->waitUntilReady(60000)) {
        std::fprintf(stderr, "the services did not start: %s\n", qPrintable(error));
        return nullptr;
    }
    return services;
}

namespace bench {
/// The gyms the benchmarks' accounts administer: the desk's own and a rival's.
inline const QString gym = QStringLiteral("Gym A");
inline const QString rivalGym = QStringLiteral("Gym R");
/// Where the documents' REST paths begin.
inline const QByteArray root = "/v1/projects/tavrix-local/databases/(default)/documents";
/// What a document's name in a request body begins with.
inline const QString names = QStringLiteral("projects/tavrix-local/databases/(default)/documents/");
} // namespace bench

/// The services with no seed, their passwords hashed quickly: the benchmarks' accounts are made
/// and given their tokens here.
inline std::unique_ptr<tavrix::local_services::LocalServices>
startEmptyServices(const QTemporaryDir &dir) {
    tavrix::local_services::LocalServicesOptions options;
    options.passwordHashIterations = 1000;
    return startServices(dir, "{}", options);
}

struct BenchAdmin {
    QString uid;
    QString idToken;
};

/// An account and its administrator document, approved or not, with an entry of `gym` (by its
/// name and `code`) and `gym` its current gym, and the gym's document.
inline BenchAdmin benchAdmin(tavrix::local_services::LocalServices &services, const QString &email,
                             const QString &gym, bool approved = true, int code = 9000) {
    const QString uid = services.createAccount(email, QStringLiteral("secret-pw"));
    const QJsonObject entry{{QStringLiteral("name"), gym}, {QStringLiteral("code"), code}};
    services.writeDocument(QStringLiteral("admins/") + uid,
                           {{QStringLiteral("email"), email},
                            {QStringLiteral("user_ID"), uid},
                            {QStringLiteral("is_admin"), true},
                            {QStringLiteral("is_approved"), approved},
                            {QStringLiteral("current_gym"), gym},
                            {QStringLiteral("gym_subscriptions"), QJsonArray{entry}}});
    services.writeDocument(QStringLiteral("gyms/") + gym,
                           {{QStringLiteral("name"), gym}, {QStringLiteral("code"), code}});
    return {uid, services.issueIdToken(uid)};
}

/// How most benchmarks of the services begin: the services with no seed, the desk's
/// administrator of `bench::gym` and a rival gym's administrator of `bench::rivalGym`.
struct DeskAndRival {
    QTemporaryDir dir;
    std::unique_ptr<tavrix::local_services::LocalServices> services;
    quint16 port = 0;
    BenchAdmin desk;
    BenchAdmin rival;
};

/// None when the services did not start (they said why).
inline std::unique_ptr<DeskAndRival> startDeskAndRival() {
    auto started = std::make_unique<DeskAndRival>();
    started->services = startEmptyServices(started->dir);
    if (!started->services)
        return nullptr;
    started->port = quint16(started->services->baseUrl().port());
    started->desk = benchAdmin(*started->services, QStringLiteral("admin@example.com"), bench::gym);
    started->rival =
        benchAdmin(*started->services, QStringLiteral("rival@example.com"), bench::rivalGym);
    return started;
}

/// A connected loopback socket, with a receive buffer of `receiveBuffer` bytes where that is not
/// 0 (the system's default); -1 when it cannot connect (within `connectTimeoutMs` where that is
/// not 0: a listener whose backlog is full drops the connection's first packets, and the system
/// tries again for minutes).
inline int connectLoopback(quint16 port, int receiveBuffer = 0, int connectTimeoutMs = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (connectTimeoutMs > 0) {
        const timeval timeout{connectTimeoutMs / 1000, (connectTimeoutMs % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    }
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

/// Sends all of `bytes`; false when the connection failed or was closed first.
inline bool sendAll(int fd, const QByteArray &bytes) {
    for (qsizetype offset = 0; offset < bytes.size();) {
        const ssize_t n =
            ::send(fd, bytes.constData() + offset, size_t(bytes.size() - offset), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        offset += n;
    }
    return true;
}

/// A blocking keep-alive connection that sends a request and reads its whole answer.
class LoopbackClient {
public:
    /// With `timeoutMs`, an answer that does not come in that time counts as none, and so does a
    /// connection not made in that time.
    explicit LoopbackClient(quint16 port, int timeoutMs = 0)
        : m_port(port)
        , m_timeoutMs(timeoutMs) {}
    ~LoopbackClient() { close(); }
    LoopbackClient(const LoopbackClient &) = delete;
    LoopbackClient &operator=(const LoopbackClient &) = delete;

    /// The answer's status; 0 when the connection failed (it is opened again next time).
    int exchange(const QByteArray &request) {
        if (m_fd < 0 && !open())
            return 0;
        if (!sendAll(m_fd, request)) {
            close();
            return 0;
        }
        m_buffer.clear();
        char chunk[65536];
        while (wholeAnswerLength(m_buffer) == 0) {
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                close();
                return 0;
            }
            m_buffer.append(chunk, n);
        }
        return answerStatus(m_buffer);
    }
    /// The bytes of the last whole answer, its head included.
    [[nodiscard]] qsizetype answerBytes() const { return m_buffer.size(); }
    /// The body of the last whole answer.
    [[nodiscard]] QByteArray answerBody() const {
        const qsizetype head = m_buffer.indexOf("\r\n\r\n");
        return head < 0 ? QByteArray() : m_buffer.mid(head + 4);
    }

private:
    bool open() {
        m_fd = connectLoopback(m_port, 0, m_timeoutMs);
        if (m_fd >= 0 && m_timeoutMs > 0) {
            const timeval timeout{m_timeoutMs / 1000, (m_timeoutMs % 1000) * 1000};
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        }
        return m_fd >= 0;
    }
    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    quint16 m_port;
    int m_timeoutMs = 0;
    int m_fd = -1;
    QByteArray m_buffer;
};
