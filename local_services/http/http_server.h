#pragma once

#include "http/http_request_reader.h"
#include "service_exchange.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

class QTcpServer;

namespace tavrix::local_services {

/// What one client may hold of the server, so that no client can starve the others.
struct HttpServerLimits {
    qint64 maxBodyBytes = maxRequestBytes;
    qint64 maxHeaderBytes = 64 * 1024;
    int maxHeaders = 100;
    /// The bytes of request bodies held at once, from their head to their reply, over all
    /// connections; a request whose body would go past it is refused with 503. At least
    /// `maxBodyBytes`, so that one request of the largest size always has room.
    qint64 maxBodyBytesInFlight = 64 * 1024 * 1024;
    /// Past this many open connections the longest idle one is closed for a new one.
    int maxConnections = 256;
    /// A connection with no request under way is closed after this long.
    int idleTimeoutMs = 30000;
    /// A request must come in, and a reply be taken, without a pause this long (408).
    int transferTimeoutMs = 30000;
};

/// The services' HTTP/1.1 server, on 127.0.0.1 only. It reads each request whole within the
/// limits (HttpRequestReader), answers the requests it refuses itself (those the reader refuses,
/// and 503 while the bodies in flight would pass their bound), and hands the others to the
/// handler, which may answer later and from any thread. A reply
/// leaves in one write on a socket without Nagle's delay. Lives on one thread.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    /// Takes the reply of one request; call it once, from any thread.
    using Respond = std::function<void(HttpReply)>;
    using Handler = std::function<void(WireRequest request, Respond respond)>;
    /// Puts a refusal of the server itself into the form of the service the target addresses.
    using Refusal =
        std::function<HttpReply(const QByteArray &target, int status, const QString &message)>;

    LoopbackHttpServer(HttpServerLimits limits, Handler handler, Refusal refusal,
                       QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    /// Listens on 127.0.0.1 (0 picks a free port); returns the port, or 0 when it cannot.
    quint16 listen(quint16 port);
    /// Closes every connection and stops listening.
    void close();
    [[nodiscard]] int connectionCount() const;
    /// The body bytes now held for requests between their head and their reply.
    [[nodiscard]] qint64 bodyBytesInFlight() const { return m_bodyBytesInFlight; }

private:
    class Connection;
    void accept();
    void deliver(quint64 connectionId, quint64 requestId, const HttpReply &reply);
    void forget(Connection *connection);
    /// Takes room for a body of `bytes`; false when the bodies in flight would pass the bound.
    bool reserveBody(qint64 bytes);
    void releaseBody(qint64 bytes);

    HttpServerLimits m_limits;
    Handler m_handler;
    Refusal m_refusal;
    std::unique_ptr<QTcpServer> m_tcp;
    QHash<quint64, Connection *> m_connections;
    quint64 m_nextConnectionId = 1;
    qint64 m_bodyBytesInFlight = 0;
    qint64 m_releasedSinceTrim = 0;
};

} // namespace tavrix::local_services
