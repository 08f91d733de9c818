#pragma once

#include "http/http_request_reader.h"
#include "service_exchange.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QTcpServer;

namespace tavrix::local_services {

/// What one client may hold of the server, so that no client can starve the others.
struct HttpServerLimits {
    qint64 maxBodyBytes = maxRequestBytes;
    qint64 maxHeaderBytes = 64 * 1024;
    int maxHeaders = 100;
    /// The bytes of request bodies held at once, over all connections, counted as they arrive
    /// and until the reply: a request whose body does not fit is refused with 503 (at its head
    /// when its announced length does not fit now). At least `maxBodyBytes`, so that one
    /// request of the largest size always has room. A connection holds one body at a time, so
    /// at most `maxBodyBytes` of it: a tenth of the default bound.
    qint64 maxBodyBytesInFlight = 64 * 1024 * 1024;
    /// A body of at most this many bytes is small: the application's own writes are.
    qint64 smallBodyBytes = 64 * 1024;
    /// Room among the bodies in flight that only small bodies take: large bodies sent fast and
    /// then held back by their clients cannot crowd the small ones out. With the default
    /// `maxConnections` of small bodies this room is never short. Lowered where the largest
    /// body would not fit beside it.
    qint64 smallBodyRoomBytes = 16 * 1024 * 1024;
    /// Past this many open connections one is closed for a new one: the longest idle, else the
    /// one whose request has been under way longest. The process's limit of open files lowers
    /// it (LoopbackHttpServer::connectionCap).
    int maxConnections = 256;
    /// A connection with no request under way is closed after this long.
    int idleTimeoutMs = 30000;
    /// A request must come in, and a reply be taken, without a pause this long (408).
    int transferTimeoutMs = 30000;
    /// A request's head must be whole this long after its first byte, however it trickles (408).
    int headTimeoutMs = 10000;
    /// A request's body must come in at this rate at least: it has `headTimeoutMs` and a second
    /// per this many bytes from the end of its head (408, and its bytes' room is given back).
    qint64 minBodyBytesPerSecond = 256 * 1024;
    /// While more reply bytes than this wait for the client to take them, the connection's next
    /// request is not read: a client that sends requests and never reads their replies cannot
    /// make the server hold them all.
    qint64 maxUnsentReplyBytes = 1024 * 1024;
    /// The reply bytes that wait for their clients over all connections: while they are more
    /// than this, a connection that still holds unsent bytes of its own reads no next request,
    /// and a reply larger than `smallReplyBytes` that would pass the bound is refused with 503.
    /// Many connections that each ask for one large reply and never take it cannot make the
    /// server hold them all; small replies (the application's own, mostly) always go out.
    qint64 maxUnsentReplyBytesInAll = 64 * 1024 * 1024;
    qint64 smallReplyBytes = 64 * 1024;
    /// After the process ran out of descriptors, accepting waits this long, or until a
    /// connection closes, before it tries again.
    int acceptPauseMs = 200;
};

/// The services' HTTP/1.1 server, on 127.0.0.1 only. It reads each request whole within the
/// limits (HttpRequestReader), answers the requests it refuses itself (those the reader refuses,
/// and 503 while the bodies in flight would pass their bound), and hands the others to the
/// handler, which may answer later and from any thread. A large reply that would pass the
/// bound of the replies waiting for their clients goes out as a 503 instead. A reply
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
    /// The open connections at most: `maxConnections`, lowered so that they fit in the
    /// process's limit of open files beside those it already has open and a margin.
    [[nodiscard]] int connectionCap() const { return m_connectionCap; }
    /// The body bytes now held for requests between their first body byte and their reply.
    [[nodiscard]] qint64 bodyBytesInFlight() const { return m_bodyBytesInFlight; }
    /// Of those, the bytes of bodies larger than `smallBodyBytes`.
    [[nodiscard]] qint64 largeBodyBytesInFlight() const { return m_largeBodyBytesInFlight; }
    /// The room large bodies may take together: `maxBodyBytesInFlight` less the room kept for
    /// small ones.
    [[nodiscard]] qint64 largeBodyRoom() const;
    /// The reply bytes that wait for their clients to take them, over all connections.
    [[nodiscard]] qint64 unsentReplyBytes() const {
        return m_unsentReplyBytes.load(std::memory_order_relaxed);
    }
    /// Whether accepting waits for descriptors to be free again.
    [[nodiscard]] bool isAcceptingPaused() const { return m_acceptPaused; }

private:
    class Connection;
    void accept();
    /// The process has no descriptor left for a new connection: pause accepting until one
    /// closes or `acceptPauseMs` has passed, instead of trying again at once.
    void pauseAccepting();
    void resumeAccepting();
    /// Closes the connection that gives way to a new one; false when none may.
    bool evictOne();
    void deliver(quint64 connectionId, quint64 requestId, const HttpReply &reply);
    void forget(Connection *connection);
    /// Whether `bytes` more of a body (large or small) would fit among the bodies in flight now.
    [[nodiscard]] bool hasBodyRoom(qint64 bytes, bool large) const;
    /// Takes room for `bytes` of body; false when the bodies in flight would pass the bound.
    bool reserveBody(qint64 bytes, bool large);
    void releaseBody(qint64 bytes, bool large);
    /// Whether a reply of `bytes` may join those that wait for their clients: a small one
    /// always, a large one while it fits within the bound. Also asked on the workers' threads,
    /// before a refused reply is queued to this one.
    [[nodiscard]] bool admitsReply(qint64 bytes) const;
    /// Whether the replies that wait for their clients, over all connections, pass their bound.
    [[nodiscard]] bool isOverReplyBound() const {
        return unsentReplyBytes() > m_limits.maxUnsentReplyBytesInAll;
    }
    /// Counts a change of a connection's unsent reply bytes.
    void countUnsent(qint64 change);
    /// Memory of bodies and replies was given back: once much of it was and little is held,
    /// the freed memory goes back to the system instead of staying at the peak for good.
    void noteReleased(qint64 bytes);

    HttpServerLimits m_limits;
    Handler m_handler;
    Refusal m_refusal;
    std::unique_ptr<QTcpServer> m_tcp;
    QHash<quint64, Connection *> m_connections;
    quint64 m_nextConnectionId = 1;
    int m_connectionCap = 0;
    bool m_acceptPaused = false;
    qint64 m_bodyBytesInFlight = 0;
    qint64 m_largeBodyBytesInFlight = 0;
    /// Written on this thread only; read by the workers too.
    std::atomic<qint64> m_unsentReplyBytes = 0;
    qint64 m_releasedSinceTrim = 0;
    bool m_trimPending = false;
    QTimer m_acceptPause;
};

} // namespace tavrix::local_services
