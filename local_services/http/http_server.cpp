#include "http/http_server.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <limits>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {

Q_LOGGING_CATEGORY(lcHttp, "tavrix.local_services.http_server")

/// How long a refused request's remaining upload is still read and dropped, so that the client
/// sees the refusal instead of a reset connection.
constexpr int lingerMs = 2000;
/// What the socket itself may hold while a request is being answered.
constexpr qint64 socketBufferBytes = 64 * 1024;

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

bool isTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

/// The loopback names the services answer to, with or without a port.
bool isLoopbackHost(QByteArray host) {
    host = host.toLower();
    if (host.startsWith("[::1]"))
        host = host.mid(5);
    else if (host.startsWith("127.0.0.1"))
        host = host.mid(9);
    else if (host.startsWith("localhost"))
        host = host.mid(9);
    else
        return false;
    if (host.isEmpty())
        return true;
    if (!host.startsWith(':') || host.size() < 2 || host.size() > 6)
        return false;
    return std::all_of(host.begin() + 1, host.end(), [](char c) { return c >= '0' && c <= '9'; });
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
    enum class State { Head, Body, InFlight, Closing };

    Connection(LoopbackHttpServer &server, quint64 id, QTcpSocket *socket)
        : m_server(server)
        , m_id(id)
        , m_socket(socket) {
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

    [[nodiscard]] quint64 id() const { return m_id; }
    [[nodiscard]] bool isIdle() const {
        return m_state == State::Head && m_buffer.isEmpty() && m_socket->bytesToWrite() == 0;
    }
    [[nodiscard]] qint64 idleFor() const { return m_idle.elapsed(); }

    void abort() {
        m_state = State::Closing;
        m_timer.stop();
        m_socket->abort();
        m_server.forget(this);
    }

    /// The handler's reply to the request under way.
    void deliver(quint64 requestId, const HttpReply &reply) {
        if (m_state != State::InFlight || requestId != m_requestId)
            return;
        write(reply, m_keepAlive);
        if (!m_keepAlive) {
            m_state = State::Closing;
            m_lingers = false;
            armTimer();
            return;
        }
        m_state = State::Head;
        m_request = {};
        m_idle.start();
        armTimer();
        // A request sent before this reply may already wait.
        process();
    }

private:
    void onReadable() {
        if (m_state == State::Closing) {
            // A refused upload goes on arriving; drop it without keeping it.
            m_socket->skip(m_socket->bytesAvailable());
            return;
        }
        if (m_state != State::InFlight)
            process();
    }

    void onWritten() {
        if (m_socket->bytesToWrite() > 0) {
            armTimer();
            return;
        }
        if (m_state == State::Closing && !m_lingers)
            m_socket->disconnectFromHost();
        else
            armTimer();
    }

    void onTimeout() {
        switch (m_state) {
        case State::Head:
            if (m_buffer.isEmpty() && m_socket->bytesToWrite() == 0) {
                qCDebug(lcHttp) << "closing an idle connection";
                abort();
            } else {
                refuse(408, u"The request did not arrive in time."_s);
            }
            return;
        case State::Body:
            refuse(408, u"The request did not arrive in time."_s);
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
        case State::Head:
            m_timer.start(m_buffer.isEmpty() && m_socket->bytesToWrite() == 0
                              ? m_server.m_limits.idleTimeoutMs
                              : m_server.m_limits.transferTimeoutMs);
            return;
        case State::Body:
            m_timer.start(m_server.m_limits.transferTimeoutMs);
            return;
        case State::InFlight:
            m_timer.stop();
            return;
        case State::Closing:
            m_timer.start(m_socket->bytesToWrite() > 0 ? m_server.m_limits.transferTimeoutMs
                                                       : lingerMs);
            return;
        }
    }

    void process() {
        const HttpServerLimits &limits = m_server.m_limits;
        if (m_state == State::Head) {
            const qint64 room = limits.maxHeaderBytes + 4 - m_buffer.size();
            if (room > 0 && m_socket->bytesAvailable() > 0)
                m_buffer += m_socket->read(room);
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_buffer.size() > limits.maxHeaderBytes)
                    refuse(431, u"The request's header is too large."_s);
                else
                    armTimer();
                return;
            }
            if (!readHead(QByteArrayView(m_buffer).first(end)))
                return;
            m_buffer.remove(0, end + 4);
            const qsizetype taken = std::min<qsizetype>(m_buffer.size(), m_contentLength);
            m_request.body = m_buffer.left(taken);
            m_buffer.remove(0, taken);
            m_state = State::Body;
        }
        if (m_state == State::Body) {
            const qint64 missing = m_contentLength - m_request.body.size();
            if (missing > 0 && m_socket->bytesAvailable() > 0)
                m_request.body += m_socket->read(missing);
            if (m_request.body.size() < m_contentLength) {
                armTimer();
                return;
            }
            dispatch();
        }
    }

    /// Reads the request line and the header fields; false when it refused the request.
    bool readHead(QByteArrayView head) {
        m_request = {};
        const QList<QByteArrayView> lines = [&] {
            QList<QByteArrayView> out;
            qsizetype start = 0;
            while (start <= head.size()) {
                const qsizetype end = head.indexOf("\r\n", start);
                out.append(head.sliced(start, (end < 0 ? head.size() : end) - start));
                if (end < 0)
                    break;
                start = end + 2;
            }
            return out;
        }();
        const QList<QByteArray> requestLine = lines.first().toByteArray().split(' ');
        if (requestLine.size() != 3 || !isToken(requestLine[0]) ||
            !requestLine[1].startsWith('/')) {
            refuse(400, u"Malformed request line."_s);
            return false;
        }
        const bool http10 = requestLine[2] == "HTTP/1.0";
        if (!http10 && requestLine[2] != "HTTP/1.1") {
            refuse(505, u"Only HTTP/1.1 is supported."_s);
            return false;
        }
        if (std::any_of(requestLine[1].begin(), requestLine[1].end(),
                        [](char c) { return uchar(c) <= 0x20 || c == 0x7f; })) {
            refuse(400, u"Malformed request target."_s);
            return false;
        }
        m_request.method = requestLine[0];
        m_request.target = requestLine[1];
        if (lines.size() - 1 > m_server.m_limits.maxHeaders) {
            refuse(431, u"The request has too many header fields."_s);
            return false;
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArrayView line = lines[i];
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0 || !isToken(line.first(colon))) {
                refuse(400, u"Malformed header field."_s);
                return false;
            }
            const QByteArray name = line.first(colon).toByteArray().toLower();
            const QByteArray value = line.sliced(colon + 1).toByteArray().trimmed();
            if (m_request.headers.contains(name)) {
                // A repeated Host or Content-Length could make two readers see two requests.
                if (name == "host" || name == "content-length") {
                    refuse(400, u"Repeated %1 header."_s.arg(QString::fromLatin1(name)));
                    return false;
                }
                m_request.headers[name] += ", " + value;
            } else {
                m_request.headers.insert(name, value);
            }
        }
        const QByteArray host = m_request.headers.value("host");
        if (host.isEmpty() && !http10) {
            refuse(400, u"The request has no Host header."_s);
            return false;
        }
        if (!host.isEmpty() && !isLoopbackHost(host)) {
            refuse(403, u"The services answer only to their loopback address."_s);
            return false;
        }
        if (m_request.headers.contains("transfer-encoding")) {
            refuse(411, u"A request body needs a Content-Length."_s);
            return false;
        }
        m_contentLength = 0;
        if (const auto it = m_request.headers.constFind("content-length");
            it != m_request.headers.constEnd()) {
            const QByteArray &text = *it;
            if (text.isEmpty() || text.size() > 18 ||
                !std::all_of(text.begin(), text.end(),
                             [](char c) { return c >= '0' && c <= '9'; })) {
                refuse(400, u"Malformed Content-Length."_s);
                return false;
            }
            m_contentLength = text.toLongLong();
        }
        if (m_contentLength > m_server.m_limits.maxBodyBytes) {
            refuse(413, u"Request payload size exceeds the limit: %1 bytes."_s.arg(
                            m_server.m_limits.maxBodyBytes));
            return false;
        }
        const QByteArray connection = m_request.headers.value("connection").toLower();
        m_keepAlive = http10 ? connection.contains("keep-alive") : !connection.contains("close");
        if (const QByteArray expect = m_request.headers.value("expect"); !expect.isEmpty()) {
            if (expect.toLower() != "100-continue") {
                refuse(417, u"Unsupported expectation."_s);
                return false;
            }
            if (m_contentLength > 0)
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        return true;
    }

    void dispatch() {
        m_state = State::InFlight;
        armTimer();
        const quint64 requestId = ++m_requestId;
        LoopbackHttpServer *target = &m_server;
        const quint64 connectionId = m_id;
        // The reply comes back through the server, which outlives every worker; the connection
        // may be gone by then.
        auto respond = [target, connectionId, requestId](HttpReply reply) {
            QMetaObject::invokeMethod(
                target,
                [target, connectionId, requestId, reply = std::move(reply)] {
                    target->deliver(connectionId, requestId, reply);
                },
                Qt::QueuedConnection);
        };
        m_server.m_handler(std::exchange(m_request, {}), std::move(respond));
    }

    /// Answers a request the server refuses itself and closes the connection: what follows on
    /// it cannot be read as a request any more.
    void refuse(int status, const QString &message) {
        qCDebug(lcHttp) << "refused a request:" << status << message;
        const HttpReply reply = m_server.m_refusal(m_request.target, status, message);
        m_state = State::Closing;
        m_lingers = true;
        m_buffer.clear();
        m_request = {};
        write(reply, false);
        armTimer();
    }

    void write(const HttpReply &reply, bool keepAlive) {
        m_socket->write(serialize(reply, keepAlive));
    }

    LoopbackHttpServer &m_server;
    quint64 m_id;
    QTcpSocket *m_socket;
    QTimer m_timer;
    QElapsedTimer m_idle;
    State m_state = State::Head;
    QByteArray m_buffer; // the next request's bytes read so far
    WireRequest m_request;
    qint64 m_contentLength = 0;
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
}

LoopbackHttpServer::~LoopbackHttpServer() {
    close();
}

quint16 LoopbackHttpServer::listen(quint16 port) {
    m_tcp = std::make_unique<QTcpServer>();
    connect(m_tcp.get(), &QTcpServer::newConnection, this, [this] { accept(); });
    if (!m_tcp->listen(QHostAddress::LocalHost, port)) {
        qCCritical(lcHttp) << "cannot listen:" << m_tcp->errorString();
        m_tcp.reset();
        return 0;
    }
    return m_tcp->serverPort();
}

void LoopbackHttpServer::close() {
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
        if (m_connections.size() >= m_limits.maxConnections) {
            // The connection idle longest makes room: silent connections cannot lock the
            // application's own client out.
            Connection *idlest = nullptr;
            for (Connection *connection : std::as_const(m_connections)) {
                if (connection->isIdle() && (!idlest || connection->idleFor() > idlest->idleFor()))
                    idlest = connection;
            }
            if (idlest) {
                qCDebug(lcHttp) << "connection limit reached: closing the idlest one";
                m_connections.remove(idlest->id());
                idlest->abort();
                idlest->deleteLater();
            } else {
                qCWarning(lcHttp) << "connection limit reached: refusing a connection";
                socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n"
                              "Connection: close\r\n\r\n");
                socket->disconnectFromHost();
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                continue;
            }
        }
        const quint64 id = m_nextConnectionId++;
        m_connections.insert(id, new Connection(*this, id, socket));
    }
}

void LoopbackHttpServer::deliver(quint64 connectionId, quint64 requestId, const HttpReply &reply) {
    if (Connection *connection = m_connections.value(connectionId))
        connection->deliver(requestId, reply);
}

void LoopbackHttpServer::forget(Connection *connection) {
    if (m_connections.remove(connection->id()))
        connection->deleteLater();
}

} // namespace tavrix::local_services
