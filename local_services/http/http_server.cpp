#include "http/http_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {

Q_LOGGING_CATEGORY(lcHttp, "tavrix.local_services.http_server")

/// How long a refused request's remaining upload is still read and dropped, so that the client
/// sees the refusal instead of a reset connection.
constexpr int lingerMs = 2000;
/// What the socket itself may hold while a request is being answered.
constexpr qint64 socketBufferBytes = 64 * 1024;
/// Once this many bytes of bodies and replies were given back, the freed memory goes back to
/// the system (the C library keeps it otherwise), after a pause that lets the workers drop
/// their copies; at most once a pause.
constexpr qint64 trimAfterBytes = 8 * 1024 * 1024;
constexpr int trimDelayMs = 250;

/// Descriptors kept free beside the connections, for what the process opens later (database
/// connections of new worker threads, files, the application's own network connections).
constexpr int descriptorMargin = 48;

/// How many connections the process's limit of open files leaves room for.
int descriptorRoom() {
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > rlim_t(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    // The descriptors open now; where they cannot be counted, a quarter of the limit.
    const QDir open(u"/proc/self/fd"_s);
    const qsizetype inUse =
        open.exists() ? open.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size()
                      : qsizetype(limit.rlim_cur / 4);
    return int(qsizetype(limit.rlim_cur) - inUse - descriptorMargin);
#else
    return std::numeric_limits<int>::max();
#endif
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 412:
        return "Precondition Failed";
    case 413:
        return "Payload Too Large";
    case 417:
        return "Expectation Failed";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

QByteArray serialize(const HttpReply &reply, bool keepAlive) {
    QByteArray out;
    out.reserve(reply.body.size() + 256);
    out += "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) +
           "\r\nContent-Type: " + reply.contentType +
           "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
           (keepAlive ? "\r\nConnection: keep-alive" : "\r\nConnection: close");
    for (const auto &[name, value] : reply.headers)
        out += "\r\n" + name + ": " + value;
    out += "\r\n\r\n";
    out += reply.body;
    return out;
}

} // namespace

class LoopbackHttpServer::Connection : public QObject {
    // The server keeps the connection's place among those that may give way to others.
    friend class LoopbackHttpServer;

public:
    enum class State { Reading, InFlight, Closing };

    // A child of the server: one the server let go of waiting for its deferred deletion is still
    // deleted by the server (see ~LoopbackHttpServer), never after it.
    Connection(LoopbackHttpServer &server, quint64 id, QTcpSocket *socket)
        : QObject(&server)
        , m_server(server)
        , m_limits(server.m_limits)
        , m_id(id)
        , m_socket(socket)
        , m_reader(HttpReaderLimits{m_limits.maxBodyBytes, m_limits.maxHeaderBytes,
                                    m_limits.maxHeaders}) {
        m_socket->setParent(this);
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket->setReadBufferSize(socketBufferBytes);
        m_timer.setSingleShot(true);
        m_quietSince.start();
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { onReadable(); });
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { onWritten(); });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { m_server.forget(this); });
        connect(&m_timer, &QTimer::timeout, this, [this] { onTimeout(); });
        armTimer();
        if (m_socket->bytesAvailable() > 0)
            onReadable();
        else
            m_server.place(*this);
    }

    ~Connection() override {
        m_server.unplace(*this);
        m_server.unhold(*this);
        releaseBody();
        m_server.countUnsent(-std::exchange(m_countedUnsent, 0));
    }

    [[nodiscard]] quint64 id() const { return m_id; }

    /// Where this connection stands now for giving way to others.
    [[nodiscard]] Standing standing() const {
        if (m_state == State::Closing && m_lingers)
            return Standing::Refused;
        if (m_state != State::Reading)
            return Standing::None;
        if (m_reader.state() == HttpRequestReader::State::Body)
            return Standing::Body;
        if (m_reader.heldBytes() > 0)
            return Standing::Head;
        return m_hasSent ? Standing::Kept : Standing::Fresh;
    }

    /// The caller of the request under way (or last answered), from its head.
    [[nodiscard]] const QString &caller() const { return m_caller; }

    /// Whether this connection, newly accepted or answered, has had its time to send its next
    /// request.
    [[nodiscard]] bool isPastGrace() const {
        return m_quietSince.elapsed() >= m_limits.freshGraceMs;
    }

    void abort() {
        m_state = State::Closing;
        m_lingers = false;
        m_timer.stop();
        releaseBody();
        m_socket->abort();
        countUnsent();
        m_server.forget(this);
    }

    /// Refuses the request under way for want of room: others need it more.
    void refuseBusy() { refuse(503, busyMessage()); }

    /// The handler's reply to the request under way.
    void deliver(quint64 requestId, const HttpReply &reply) {
        if (m_state != State::InFlight || requestId != m_requestId)
            return;
        releaseBody();
        if (!m_server.admitsReply(reply.body.size())) {
            qCWarning(lcHttp) << "too many reply bytes wait for their clients: refusing a reply of"
                              << reply.body.size() << "bytes";
            write(m_server.m_refusal(m_target, 503, busyMessage()), m_keepAlive);
        } else {
            write(reply, m_keepAlive);
        }
        // A client that just proved to be an account (it signed in) is that account's now.
        if (!reply.account.isEmpty())
            m_server.hold(*this, reply.account);
        if (!m_keepAlive) {
            m_state = State::Closing;
            m_lingers = false;
            armTimer();
            m_server.place(*this);
            return;
        }
        m_state = State::Reading;
        m_quietSince.start();
        // A request sent before this reply may already wait.
        process();
    }

private:
    [[nodiscard]] bool isMidRequest() const {
        return !m_pending.isEmpty() || m_reader.state() != HttpRequestReader::State::Head ||
               m_reader.heldBytes() > 0;
    }

    /// Whether the replies waiting for the client hold back the reading of its next request:
    /// more of them than a connection may leave untaken, or any while those of all connections
    /// together pass their bound.
    [[nodiscard]] bool waitsForTheClient() const {
        const qint64 unsent = m_socket->bytesToWrite();
        return unsent > m_limits.maxUnsentReplyBytes || (unsent > 0 && m_server.isOverReplyBound());
    }

    static QString busyMessage() { return u"The services are busy: try again shortly."_s; }

    /// Brings the server's count of unsent reply bytes up to date with this connection's.
    void countUnsent() {
        const qint64 unsent = m_socket->bytesToWrite();
        m_server.countUnsent(unsent - std::exchange(m_countedUnsent, unsent));
    }

    void onReadable() {
        if (m_state == State::Closing) {
            // A refused upload goes on arriving; drop it without keeping it.
            m_socket->skip(m_socket->bytesAvailable());
            return;
        }
        if (m_state == State::Reading)
            process();
    }

    void onWritten() {
        countUnsent();
        if (m_state == State::Closing) {
            if (m_socket->bytesToWrite() == 0 && !m_lingers)
                m_socket->disconnectFromHost();
            else
                armTimer();
            return;
        }
        // The client took enough of its replies: its next request may be read again.
        if (m_state == State::Reading && !waitsForTheClient() &&
            (!m_pending.isEmpty() || m_socket->bytesAvailable() > 0)) {
            process();
            return;
        }
        armTimer();
    }

    void onTimeout() {
        switch (m_state) {
        case State::Reading:
            if (!isMidRequest() && m_socket->bytesToWrite() == 0) {
                qCDebug(lcHttp) << "closing an idle connection";
                abort();
            } else {
                refuse(408, u"The request did not arrive in time."_s);
            }
            return;
        case State::InFlight:
            return;
        case State::Closing:
            abort();
            return;
        }
    }

    void armTimer() {
        switch (m_state) {
        case State::Reading: {
            if (!isMidRequest() && m_socket->bytesToWrite() == 0) {
                m_timer.start(m_limits.idleTimeoutMs);
                return;
            }
            // No pause longer than the transfer time-out, and no request past its deadline.
            qint64 wait = m_limits.transferTimeoutMs;
            if (isMidRequest() && !m_deadline.isForever())
                wait = std::min(wait, m_deadline.remainingTime());
            m_timer.start(int(std::max<qint64>(wait, 0)));
            return;
        }
        case State::InFlight:
            m_timer.stop();
            return;
        case State::Closing:
            m_timer.start(m_socket->bytesToWrite() > 0 ? m_limits.transferTimeoutMs : lingerMs);
            return;
        }
    }

    /// Reads what has arrived, then stands where that leaves the connection.
    void process() {
        readRequests();
        m_server.place(*this);
    }

    /// Feeds the reader what has arrived, no more than the request under way takes: the bytes
    /// of a pipelined request wait in `m_pending` until its turn.
    void readRequests() {
        using ReaderState = HttpRequestReader::State;
        while (m_state == State::Reading) {
            if (waitsForTheClient()) {
                armTimer();
                return;
            }
            if (m_pending.isEmpty() && m_socket->bytesAvailable() > 0) {
                m_pending = m_socket->read(socketBufferBytes);
                m_hasSent = true;
            }
            const ReaderState before = m_reader.state();
            if (before == ReaderState::Head && m_reader.heldBytes() == 0 && !m_pending.isEmpty()) {
                // The first byte of a request: its head has until the deadline to be whole.
                m_requestStarted.start();
                m_deadline.setRemainingTime(m_limits.headTimeoutMs);
            }
            if (before == ReaderState::Body && !reserveArriving())
                return;
            const qsizetype taken = m_reader.feed(m_pending);
            m_pending.remove(0, taken);
            if (m_pending.isEmpty())
                m_pending.squeeze();
            const ReaderState now = m_reader.state();
            if (now == ReaderState::Refused) {
                refuse(m_reader.refusalStatus(), m_reader.refusalMessage());
                return;
            }
            if (before == ReaderState::Head && now != ReaderState::Head && !startBody())
                return;
            if (now == ReaderState::Complete) {
                dispatch();
                return;
            }
            if (taken == 0 && m_socket->bytesAvailable() == 0) {
                armTimer();
                return;
            }
        }
    }

    /// After a head: the body's deadline, a refusal when its announced length has no room
    /// among the bodies in flight now, and the interim reply of a client that waits for it.
    /// False when it refused the request.
    bool startBody() {
        const qint64 length = m_reader.contentLength();
        m_largeBody = length > m_limits.smallBodyBytes;
        m_caller = m_server.m_callerOf ? m_server.m_callerOf(m_reader.request()) : QString();
        m_server.hold(*this, m_caller);
        if (length > 0) {
            if (!m_server.hasBodyRoom(length, m_largeBody)) {
                qCWarning(lcHttp) << "too many request bodies in flight: refusing one of" << length
                                  << "bytes";
                refuse(503, busyMessage());
                return false;
            }
            m_deadline.setRemainingTime(m_limits.headTimeoutMs +
                                        length * 1000 /
                                            std::max<qint64>(1, m_limits.minBodyBytesPerSecond));
        }
        if (m_reader.expectsContinue()) {
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            countUnsent();
        }
        return true;
    }

    /// Takes room among the bodies in flight for the body bytes about to be read: a body holds
    /// room for what has arrived of it, not for what it announced. False when it refused the
    /// request.
    bool reserveArriving() {
        const qint64 missing = m_reader.contentLength() - m_reader.request().body.size();
        const qint64 arriving = std::min<qint64>(missing, m_pending.size());
        if (arriving <= 0)
            return true;
        if (!m_server.reserveBody(arriving, m_largeBody)) {
            qCWarning(lcHttp) << "too many request bodies in flight: refusing one of"
                              << m_reader.contentLength() << "bytes";
            refuse(503, busyMessage());
            return false;
        }
        m_reservedBody += arriving;
        return true;
    }

    void releaseBody() {
        if (m_reservedBody > 0)
            m_server.releaseBody(std::exchange(m_reservedBody, 0), m_largeBody);
    }

    void dispatch() {
        m_state = State::InFlight;
        m_keepAlive = m_reader.keepAlive();
        m_requestStarted.invalidate();
        m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
        armTimer();
        const quint64 requestId = ++m_requestId;
        m_target = m_reader.request().target;
        LoopbackHttpServer *target = &m_server;
        const quint64 connectionId = m_id;
        // The reply comes back through the server, which outlives every worker; the connection
        // may be gone by then.
        auto respond = [target, connectionId, requestId,
                        requestTarget = m_target](HttpReply reply) {
            // A large reply with no room among those that wait for their clients is refused
            // here already, instead of waiting in the queue to the server's thread as well
            // (delivery asks again).
            if (!target->admitsReply(reply.body.size()))
                reply = target->m_refusal(requestTarget, 503, busyMessage());
            QMetaObject::invokeMethod(
                target,
                [target, connectionId, requestId, reply = std::move(reply)] {
                    target->deliver(connectionId, requestId, reply);
                },
                Qt::QueuedConnection);
        };
        m_server.m_handler(m_reader.take(), std::move(respond));
    }

    /// Answers a request the server refuses itself and closes the connection: what follows on
    /// it cannot be read as a request any more.
    void refuse(int status, const QString &message) {
        qCDebug(lcHttp) << "refused a request:" << status << message;
        if (m_reader.state() != HttpRequestReader::State::Refused)
            m_reader.refuse(status, message);
        const HttpReply reply = m_server.m_refusal(m_reader.request().target, status, message);
        m_state = State::Closing;
        m_lingers = true;
        m_pending = {};
        releaseBody();
        write(reply, false);
        armTimer();
        m_server.place(*this);
    }

    void write(const HttpReply &reply, bool keepAlive) {
        m_socket->write(serialize(reply, keepAlive));
        countUnsent();
    }

    LoopbackHttpServer &m_server;
    const HttpServerLimits &m_limits;
    quint64 m_id;
    QTcpSocket *m_socket;
    QTimer m_timer;
    QElapsedTimer m_quietSince;     // since it was accepted or its last reply was given
    QElapsedTimer m_requestStarted; // from the first byte of the request under way
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever}; // of the request under way
    State m_state = State::Reading;
    HttpRequestReader m_reader;
    QByteArray m_pending; // bytes read from the socket that the reader has not taken yet
    qint64 m_reservedBody = 0;
    bool m_largeBody = false;   // the body under way is larger than `smallBodyBytes`
    qint64 m_countedUnsent = 0; // this connection's part of the server's unsent reply bytes
    QByteArray m_target;        // of the request being answered
    bool m_keepAlive = true;
    bool m_lingers = false;
    quint64 m_requestId = 0;
    bool m_hasSent = false; // a byte of a request came since the connection opened
    QString m_caller;       // of the request under way, from its head
    // Kept by the server: where the connection stands for giving way, and its place there.
    Standing m_placedAs = Standing::None;
    Queue::iterator m_place;
    Uploads *m_placedIn = nullptr; // its caller's bodies under way, while it is one of them
    Holding *m_heldBy = nullptr;   // the caller it is counted for, once a head came on it
    Queue::iterator m_keptPlace;   // among the kept-alive ones of that caller, while it is one
    quint64 m_turn = 0;            // when it took its place: earlier ones give way first
};

LoopbackHttpServer::LoopbackHttpServer(HttpServerLimits limits, Handler handler, Refusal refusal,
                                       QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_handler(std::move(handler))
    , m_refusal(std::move(refusal)) {
    // The largest body always fits beside the room kept for small ones.
    m_limits.smallBodyRoomBytes = std::clamp<qint64>(
        m_limits.smallBodyRoomBytes, 0,
        std::max<qint64>(0, m_limits.maxBodyBytesInFlight - m_limits.maxBodyBytes));
    m_acceptPause.setSingleShot(true);
    connect(&m_acceptPause, &QTimer::timeout, this, [this] { resumeAccepting(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    close();
    // Connections closed or evicted earlier wait for their deferred deletion, and each gives its
    // counted bytes back to this server as it goes: they go now, while the counters still stand
    // (QObject's own destructor would delete them only after this object's members are gone).
    const QObjectList children = this->children();
    for (QObject *child : children) {
        if (auto *connection = dynamic_cast<Connection *>(child))
            delete connection;
    }
}

quint16 LoopbackHttpServer::listen(quint16 port) {
    m_tcp = std::make_unique<QTcpServer>();
    connect(m_tcp.get(), &QTcpServer::newConnection, this, [this] { accept(); });
    connect(m_tcp.get(), &QTcpServer::acceptError, this,
            [this](QAbstractSocket::SocketError error) {
                if (error == QAbstractSocket::SocketResourceError)
                    pauseAccepting(true);
                else
                    qCWarning(lcHttp) << "accepting a connection failed:" << error;
            });
    if (!m_tcp->listen(QHostAddress::LocalHost, port)) {
        qCCritical(lcHttp) << "cannot listen:" << m_tcp->errorString();
        m_tcp.reset();
        return 0;
    }
    m_connectionCap = std::clamp(descriptorRoom(), 1, std::max(1, m_limits.maxConnections));
    if (m_connectionCap < m_limits.maxConnections)
        qCWarning(lcHttp) << "the limit of open files leaves room for" << m_connectionCap
                          << "connections";
    m_bodiesUnderWayCap =
        std::clamp(m_limits.maxBodiesUnderWay, 1, std::max(1, m_connectionCap / 2));
    return m_tcp->serverPort();
}

void LoopbackHttpServer::close() {
    m_acceptPause.stop();
    // Closing connections below would resume accepting on the closed listener otherwise.
    m_acceptPaused = false;
    if (m_tcp)
        m_tcp->close();
    const auto connections = m_connections;
    m_connections.clear();
    for (Connection *connection : connections) {
        connection->abort();
        delete connection;
    }
}

int LoopbackHttpServer::connectionCount() const {
    return int(m_connections.size());
}

void LoopbackHttpServer::accept() {
    while (m_tcp && m_tcp->hasPendingConnections()) {
        // Silent, trickling or uploading connections cannot lock the application's own client
        // out: one of them makes room. When none may (every other is answered, or in its
        // grace), the newcomer is not turned away: it waits, and those after it in the system's
        // backlog, until a connection closes or may give way.
        if (m_connections.size() >= m_connectionCap && !evictOne()) {
            pauseAccepting(false);
            return;
        }
        QTcpSocket *socket = m_tcp->nextPendingConnection();
        const quint64 id = m_nextConnectionId++;
        m_connections.insert(id, new Connection(*this, id, socket));
    }
}

bool LoopbackHttpServer::evictOne() {
    Connection *victim = nextToGiveWay();
    if (!victim)
        return false;
    static constexpr const char *standings[] = {"",
                                                "a refused request",
                                                "a silent connection",
                                                "a kept-alive connection",
                                                "a head under way",
                                                "a body under way"};
    qCDebug(lcHttp) << "connection limit reached: closing" << standings[int(victim->m_placedAs)];
    m_connections.remove(victim->id());
    victim->abort();
    victim->deleteLater();
    return true;
}

LoopbackHttpServer::Connection *LoopbackHttpServer::nextToGiveWay() const {
    // A refused request whose rest is still being dropped: it goes anyway.
    if (!m_refused.empty())
        return m_refused.front();
    // A request part-way: the longest body of the caller with the most under way, or the
    // oldest head still coming when those are more (the one there longer between as many).
    const Uploads *most = m_uploadsRanking.empty() ? nullptr : m_uploadsRanking.begin()->second;
    if (!m_heads.empty() && (!most || m_heads.size() > most->connections.size() ||
                             (m_heads.size() == most->connections.size() &&
                              m_heads.front()->m_turn < most->connections.front()->m_turn)))
        return m_heads.front();
    if (most)
        return most->connections.front();
    // Then one that has sent nothing since it came, once it has had its time to.
    if (!m_fresh.empty() && m_fresh.front()->isPastGrace())
        return m_fresh.front();
    // Then the one kept alive unused longest of the caller holding the most past its share,
    // whatever its grace: a caller answered on every connection within the grace would hold
    // the cap for good. The next such caller's while that one has none kept alive.
    bool anyOverShare = false;
    for (const auto &[rank, holding] : m_holdingsRanking) {
        if (!isOverShare(*holding))
            break;
        anyOverShare = true;
        if (!holding->kept.empty())
            return holding->kept.front();
    }
    // Then the one kept alive unused longest, once it has had its time for a next request; not
    // while a caller past its share holds connections: the newcomer may be that caller's, and
    // one of its own gives way as soon as its request is answered.
    if (!anyOverShare && !m_kept.empty() && m_kept.front()->isPastGrace())
        return m_kept.front();
    return nullptr;
}

LoopbackHttpServer::HoldingRank LoopbackHttpServer::rankOf(Holding &holding) {
    return {{-holding.count, holding.since}, &holding};
}

bool LoopbackHttpServer::isOverShare(const Holding &holding) const {
    return qint64(holding.count) * qint64(m_holdings.size() + 1) > qint64(m_connectionCap);
}

void LoopbackHttpServer::hold(Connection &connection, const QString &caller) {
    // A connection that carried an account's requests stays that account's: the application's
    // own connection, kept alive between its reads, is not counted among those of no account
    // for a sign-in or a token refresh sent on it.
    if (connection.m_heldBy && (caller.isEmpty() || connection.m_heldBy->caller == caller))
        return;
    unplace(connection);
    unhold(connection);
    const auto [entry, isNew] = m_holdings.try_emplace(caller);
    Holding &holding = entry->second;
    if (isNew) {
        holding.caller = caller;
        holding.since = ++m_nextTurn;
    } else {
        m_holdingsRanking.erase(rankOf(holding));
    }
    ++holding.count;
    m_holdingsRanking.insert(rankOf(holding));
    connection.m_heldBy = &holding;
}

void LoopbackHttpServer::unhold(Connection &connection) {
    Holding *holding = std::exchange(connection.m_heldBy, nullptr);
    if (!holding)
        return;
    m_holdingsRanking.erase(rankOf(*holding));
    if (--holding->count > 0) {
        m_holdingsRanking.insert(rankOf(*holding));
    } else {
        const QString caller = holding->caller;
        m_holdings.erase(caller);
    }
}

LoopbackHttpServer::UploadsRank LoopbackHttpServer::rankOf(Uploads &uploads) {
    return {{-qsizetype(uploads.connections.size()), uploads.connections.front()->m_turn},
            &uploads};
}

void LoopbackHttpServer::place(Connection &connection) {
    const Standing standing = connection.standing();
    Uploads *uploads = nullptr;
    if (standing == Standing::Body) {
        const QString &caller = connection.caller();
        const auto [entry, isNew] = m_uploads.try_emplace(caller);
        if (isNew)
            entry->second.caller = caller;
        uploads = &entry->second;
    }
    if (standing == connection.m_placedAs && uploads == connection.m_placedIn)
        return;
    unplace(connection);
    if (standing == Standing::None)
        return;
    connection.m_placedAs = standing;
    connection.m_turn = ++m_nextTurn;
    if (uploads) {
        if (!uploads->connections.empty())
            m_uploadsRanking.erase(rankOf(*uploads));
        connection.m_placedIn = uploads;
        connection.m_place = uploads->connections.insert(uploads->connections.end(), &connection);
        m_uploadsRanking.insert(rankOf(*uploads));
        ++m_bodiesUnderWay;
        boundBodiesUnderWay();
        resumeAccepting();
        return;
    }
    Queue &queue = queueOf(standing);
    connection.m_place = queue.insert(queue.end(), &connection);
    Holding *holding = standing == Standing::Kept ? connection.m_heldBy : nullptr;
    if (holding)
        connection.m_keptPlace = holding->kept.insert(holding->kept.end(), &connection);
    // A newcomer waiting for room may have it now.
    if (standing == Standing::Refused || standing == Standing::Head ||
        (holding && isOverShare(*holding)))
        resumeAccepting();
}

void LoopbackHttpServer::unplace(Connection &connection) {
    const Standing standing = std::exchange(connection.m_placedAs, Standing::None);
    if (standing == Standing::None)
        return;
    if (standing != Standing::Body) {
        queueOf(standing).erase(connection.m_place);
        if (standing == Standing::Kept && connection.m_heldBy)
            connection.m_heldBy->kept.erase(connection.m_keptPlace);
        return;
    }
    Uploads &uploads = *std::exchange(connection.m_placedIn, nullptr);
    m_uploadsRanking.erase(rankOf(uploads));
    uploads.connections.erase(connection.m_place);
    --m_bodiesUnderWay;
    if (!uploads.connections.empty()) {
        m_uploadsRanking.insert(rankOf(uploads));
    } else {
        const QString caller = uploads.caller;
        m_uploads.erase(caller);
    }
}

LoopbackHttpServer::Queue &LoopbackHttpServer::queueOf(Standing standing) {
    switch (standing) {
    case Standing::Refused:
        return m_refused;
    case Standing::Fresh:
        return m_fresh;
    case Standing::Kept:
        return m_kept;
    case Standing::Head:
        return m_heads;
    case Standing::None:
    case Standing::Body:
        break;
    }
    Q_ASSERT_X(false, "queueOf", "no queue stands for this");
    return m_heads;
}

void LoopbackHttpServer::boundBodiesUnderWay() {
    // Each refusal takes its connection out of the bodies under way.
    while (m_bodiesUnderWay > m_bodiesUnderWayCap && !m_uploadsRanking.empty()) {
        qCDebug(lcHttp) << "too many request bodies under way: refusing the longest of the caller"
                        << "with the most";
        m_uploadsRanking.begin()->second->connections.front()->refuseBusy();
    }
}

void LoopbackHttpServer::pauseAccepting(bool outOfDescriptors) {
    if (!m_tcp)
        return;
    // Accepting starts again when a connection closes or may give way, or after a pause when
    // the descriptors went elsewhere or a connection's grace is over.
    if (!m_acceptPaused && outOfDescriptors)
        qCWarning(lcHttp) << "out of file descriptors: accepting pauses";
    else if (!m_acceptPaused)
        qCDebug(lcHttp) << "connection limit reached: new connections wait for room";
    m_tcp->pauseAccepting();
    m_acceptPaused = true;
    m_acceptPause.start(m_limits.acceptPauseMs);
}

void LoopbackHttpServer::resumeAccepting() {
    if (!m_acceptPaused || !m_tcp || !m_tcp->isListening())
        return;
    m_acceptPaused = false;
    m_acceptPause.stop();
    m_tcp->resumeAccepting();
    // Those taken in from the system before the pause have their turn first (QTcpServer does
    // not announce them again); not from here, where a connection may be in the middle of a
    // step.
    QMetaObject::invokeMethod(
        this, [this] { accept(); }, Qt::QueuedConnection);
}

void LoopbackHttpServer::deliver(quint64 connectionId, quint64 requestId, const HttpReply &reply) {
    if (Connection *connection = m_connections.value(connectionId))
        connection->deliver(requestId, reply);
}

qint64 LoopbackHttpServer::largeBodyRoom() const {
    return m_limits.maxBodyBytesInFlight - m_limits.smallBodyRoomBytes;
}

bool LoopbackHttpServer::hasBodyRoom(qint64 bytes, bool large) const {
    return bytes <= m_limits.maxBodyBytesInFlight - m_bodyBytesInFlight &&
           (!large || bytes <= largeBodyRoom() - m_largeBodyBytesInFlight);
}

bool LoopbackHttpServer::reserveBody(qint64 bytes, bool large) {
    if (!hasBodyRoom(bytes, large))
        return false;
    m_bodyBytesInFlight += bytes;
    if (large)
        m_largeBodyBytesInFlight += bytes;
    return true;
}

void LoopbackHttpServer::releaseBody(qint64 bytes, bool large) {
    m_bodyBytesInFlight -= bytes;
    if (large)
        m_largeBodyBytesInFlight -= bytes;
    noteReleased(bytes);
}

bool LoopbackHttpServer::admitsReply(qint64 bytes) const {
    return bytes <= m_limits.smallReplyBytes ||
           bytes <= m_limits.maxUnsentReplyBytesInAll - unsentReplyBytes();
}

void LoopbackHttpServer::countUnsent(qint64 change) {
    m_unsentReplyBytes.fetch_add(change, std::memory_order_relaxed);
    if (change < 0)
        noteReleased(-change);
}

void LoopbackHttpServer::noteReleased(qint64 bytes) {
    m_releasedSinceTrim += bytes;
    if (m_releasedSinceTrim < trimAfterBytes || m_trimPending)
        return;
    // Bodies or replies were held and given back: return the freed memory to the system once
    // the workers have let go of their copies, instead of keeping the peak for good.
    m_trimPending = true;
    QTimer::singleShot(trimDelayMs, this, [this] {
        m_trimPending = false;
        m_releasedSinceTrim = 0;
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}

void LoopbackHttpServer::forget(Connection *connection) {
    unplace(*connection);
    unhold(*connection);
    if (m_connections.remove(connection->id()))
        connection->deleteLater();
    // A descriptor is free again.
    resumeAccepting();
}

} // namespace tavrix::local_services
