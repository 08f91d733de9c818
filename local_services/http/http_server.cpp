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
#include <optional>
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
        m_idle.start();
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { onReadable(); });
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { onWritten(); });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { m_server.forget(this); });
        connect(&m_timer, &QTimer::timeout, this, [this] { onTimeout(); });
        armTimer();
        if (m_socket->bytesAvailable() > 0)
            onReadable();
    }

    ~Connection() override {
        releaseBody();
        m_server.countUnsent(-std::exchange(m_countedUnsent, 0));
    }

    [[nodiscard]] quint64 id() const { return m_id; }

    /// How readily this connection gives way to a new one at the limit, lower first; none
    /// while its request is being answered or it is closing anyway.
    [[nodiscard]] std::optional<std::pair<int, qint64>> evictionRank() const {
        if (m_state != State::Reading)
            return std::nullopt;
        // The longest idle first, then the request under way longest (a slow client).
        if (!isMidRequest() && m_socket->bytesToWrite() == 0)
            return std::pair{0, -m_idle.elapsed()};
        return std::pair{1, m_requestStarted.isValid() ? -m_requestStarted.elapsed() : 0};
    }

    void abort() {
        m_state = State::Closing;
        m_timer.stop();
        releaseBody();
        m_socket->abort();
        countUnsent();
        m_server.forget(this);
    }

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
        if (!m_keepAlive) {
            m_state = State::Closing;
            m_lingers = false;
            armTimer();
            return;
        }
        m_state = State::Reading;
        m_idle.start();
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

    /// Feeds the reader what has arrived, no more than the request under way takes: the bytes
    /// of a pipelined request wait in `m_pending` until its turn.
    void process() {
        using ReaderState = HttpRequestReader::State;
        while (m_state == State::Reading) {
            if (waitsForTheClient()) {
                armTimer();
                return;
            }
            if (m_pending.isEmpty() && m_socket->bytesAvailable() > 0)
                m_pending = m_socket->read(socketBufferBytes);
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
    QElapsedTimer m_idle;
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
                    pauseAccepting();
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
    return m_tcp->serverPort();
}

void LoopbackHttpServer::close() {
    m_acceptPause.stop();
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
    while (QTcpSocket *socket = m_tcp->nextPendingConnection()) {
        // Silent or trickling connections cannot lock the application's own client out: one
        // of them makes room.
        if (m_connections.size() >= m_connectionCap && !evictOne()) {
            qCWarning(lcHttp) << "connection limit reached: refusing a connection";
            socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n");
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        const quint64 id = m_nextConnectionId++;
        m_connections.insert(id, new Connection(*this, id, socket));
    }
}

bool LoopbackHttpServer::evictOne() {
    Connection *victim = nullptr;
    std::pair<int, qint64> victimRank;
    for (Connection *connection : std::as_const(m_connections)) {
        const auto rank = connection->evictionRank();
        if (rank && (!victim || *rank < victimRank)) {
            victim = connection;
            victimRank = *rank;
        }
    }
    if (!victim)
        return false;
    qCDebug(lcHttp) << "connection limit reached: closing"
                    << (victimRank.first == 0 ? "the idlest connection"
                                              : "the slowest request under way");
    m_connections.remove(victim->id());
    victim->abort();
    victim->deleteLater();
    return true;
}

void LoopbackHttpServer::pauseAccepting() {
    if (!m_tcp)
        return;
    // QTcpServer stopped accepting by itself; it starts again when a connection closes, or
    // after a pause when the descriptors went elsewhere.
    if (!m_acceptPaused)
        qCWarning(lcHttp) << "out of file descriptors: accepting pauses";
    m_tcp->pauseAccepting();
    m_acceptPaused = true;
    m_acceptPause.start(m_limits.acceptPauseMs);
}

void LoopbackHttpServer::resumeAccepting() {
    if (!m_acceptPaused || !m_tcp)
        return;
    m_acceptPaused = false;
    m_acceptPause.stop();
    m_tcp->resumeAccepting();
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
    if (m_connections.remove(connection->id()))
        connection->deleteLater();
    // A descriptor is free again.
    resumeAccepting();
}

} // namespace tavrix::local_services
