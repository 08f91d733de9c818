#pragma once

#include "http/http_request_reader.h"
#include "service_exchange.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>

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
    /// Past this many open connections one is closed for a new one, the first of: a refused
    /// request whose rest is still being dropped; a request part-way through its head or body
    /// (the longest body of the caller with the most under way, or the oldest head when more
    /// heads are still coming); the connection silent longest since it was accepted, past
    /// `freshGraceMs`; the one kept alive unused longest of the caller holding the most
    /// connections, while it holds more than its share; the one kept alive unused longest, past
    /// `freshGraceMs` and only while no caller holds more than its share. Never a request being
    /// answered: when none may go, the new connection waits (it is not accepted yet) until one
    /// closes or may go. A connection is held by the caller of its requests (by `CallerOf`;
    /// once it carried an account's, by that account), and a caller's share is the cap over
    /// the callers holding connections and one more, the new connection's, whose caller is not
    /// known before its request. The process's limit of open files lowers it
    /// (LoopbackHttpServer::connectionCap).
    int maxConnections = 256;
    /// A connection newly accepted, or whose reply was just given, is not closed for a new one
    /// within this long: a client that sends its request right after connecting (the
    /// application's own), or its next one soon after a reply, is not shut out by others
    /// connecting after it. A connection that never sends still goes after it (and at
    /// `idleTimeoutMs`). A caller holding more than its share has no grace: answering every
    /// connection of its own within this long does not keep others out.
    int freshGraceMs = 2000;
    /// Connections part-way through a request body at most; lowered to half the connection cap.
    /// Past it the longest body under way of the caller with the most of them is refused
    /// (503), so that uploads cannot take every connection, and a caller with few bodies under
    /// way (the application's own writes) still gets in beside one with many.
    int maxBodiesUnderWay = 128;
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
    /// After the process ran out of descriptors, or when no connection could give way to a new
    /// one, accepting waits this long (or until a connection closes or may give way) before it
    /// tries again.
    int acceptPauseMs = 200;
};

/// The services' HTTP/1.1 server, on 127.0.0.1 only. It reads each request whole within the
/// limits (HttpRequestReader), answers the requests it refuses itself (those the reader
/// refuses, and 503 while the bodies in flight or under way would pass their bounds), and hands
/// the others to the handler, which may answer later and from any thread. A large reply that
/// would pass the bound of the replies waiting for their clients goes out as a 503 instead. A
/// reply leaves in one write on a socket without Nagle's delay. At the connection cap it keeps,
/// per standing (refused, part-way, silent, kept alive), its connections in the order they came
/// there, so that choosing the one that gives way to a new one takes no pass over all of them.
/// Lives on one thread.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    /// Takes the reply of one request; call it once, from any thread.
    using Respond = std::function<void(HttpReply)>;
    using Handler = std::function<void(WireRequest request, Respond respond)>;
    /// Puts a refusal of the server itself into the form of the service the target addresses.
    using Refusal =
        std::function<HttpReply(const QByteArray &target, int status, const QString &message)>;
    /// Who sent a request, from its head (an account by its token, say; empty for a request of
    /// no account); called on the server's thread once per request, when its head is whole.
    using CallerOf = std::function<QString(const WireRequest &head)>;

    LoopbackHttpServer(HttpServerLimits limits, Handler handler, Refusal refusal,
                       QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    /// Tells callers apart for the bound of bodies under way, and for the connections each holds
    /// at the cap: without it every request is of one caller.
    void setCallerOf(CallerOf callerOf) { m_callerOf = std::move(callerOf); }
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
    /// Whether accepting waits for descriptors to be free again, or for room.
    [[nodiscard]] bool isAcceptingPaused() const { return m_acceptPaused; }
    /// The connections part-way through a request body at most: `maxBodiesUnderWay`, lowered
    /// to half the connection cap.
    [[nodiscard]] int bodiesUnderWayCap() const { return m_bodiesUnderWayCap; }
    /// The connections now part-way through a request body.
    [[nodiscard]] int bodiesUnderWay() const { return m_bodiesUnderWay; }
    /// The connections now part-way through a request head.
    [[nodiscard]] int headsUnderWay() const { return int(m_heads.size()); }

private:
    class Connection;
    /// Connections that may give way to others, the one there longest first: choosing one
    /// takes no pass over all connections.
    using Queue = std::list<Connection *>;
    /// Where a connection stands for giving way to others.
    enum class Standing {
        None,    ///< its request is being answered, or its last reply goes out: never
        Refused, ///< its request was refused; the rest of it is read and dropped a while
        Fresh,   ///< newly accepted, nothing sent yet
        Kept,    ///< kept alive between requests (or holding back the next one)
        Head,    ///< part-way through a request head
        Body,    ///< part-way through a request body
    };
    /// The bodies under way of one caller, the longest first.
    struct Uploads {
        QString caller;
        Queue connections;
    };
    /// The callers with bodies under way, the one with the most first (between as many, the
    /// one whose longest started first): by count and the order of its first connection.
    using UploadsRank = std::pair<std::pair<qsizetype, quint64>, Uploads *>;
    /// The connections one caller holds, and those of them kept alive unused, the one unused
    /// longest first.
    struct Holding {
        QString caller;
        int count = 0;
        quint64 since = 0; // the turn it first held one: between as many, the earlier goes first
        Queue kept;
    };
    /// The callers holding connections, the one with the most first.
    using HoldingRank = std::pair<std::pair<int, quint64>, Holding *>;

    void accept();
    /// The process has no descriptor left for a new connection, or no connection may give way
    /// to one: pause accepting until one closes or may give way, or `acceptPauseMs` has passed,
    /// instead of trying again at once.
    void pauseAccepting(bool outOfDescriptors);
    /// Accepts again, first the connections taken in from the system before the pause.
    void resumeAccepting();
    /// Closes the connection that gives way to a new one; false when none may.
    bool evictOne();
    /// The connection that gives way to a new one at the cap; null when none may.
    [[nodiscard]] Connection *nextToGiveWay() const;
    /// Puts `connection` where its standing now says (nowhere when it never gives way). A body
    /// under way past the bound makes the caller with the most give one up.
    void place(Connection &connection);
    void unplace(Connection &connection);
    /// The queue of the connections that stand as `standing` (neither None nor Body, which have
    /// none of their own).
    [[nodiscard]] Queue &queueOf(Standing standing);
    [[nodiscard]] static UploadsRank rankOf(Uploads &uploads);
    /// Refuses bodies under way while they are more than their bound.
    void boundBodiesUnderWay();
    /// Counts `connection` as held by the caller of the request whose head just came: by an
    /// account once it carried one's, else by `caller`.
    void hold(Connection &connection, const QString &caller);
    void unhold(Connection &connection);
    [[nodiscard]] static HoldingRank rankOf(Holding &holding);
    /// Whether `holding` holds more than its share of the cap while a new connection waits.
    [[nodiscard]] bool isOverShare(const Holding &holding) const;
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
    CallerOf m_callerOf;
    QHash<quint64, Connection *> m_connections;
    quint64 m_nextConnectionId = 1;
    int m_connectionCap = 0;
    int m_bodiesUnderWayCap = 1;
    int m_bodiesUnderWay = 0;
    /// Gives each connection placed in a queue its turn: earlier ones gave way first.
    quint64 m_nextTurn = 0;
    Queue m_refused;
    Queue m_fresh;
    Queue m_kept;
    Queue m_heads;
    /// By caller; node-based, so that connections and the ranking may point at an entry.
    std::map<QString, Uploads> m_uploads;
    std::set<UploadsRank> m_uploadsRanking;
    /// By caller; node-based, as the uploads.
    std::map<QString, Holding> m_holdings;
    std::set<HoldingRank> m_holdingsRanking;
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
