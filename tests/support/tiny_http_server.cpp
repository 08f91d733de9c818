/*
 * Serves HTTP on a loopback port chosen by the system. It collects each socket's bytes in
 * `m_buffers` until the headers and the `Content-Length` body are in, then records the request and
 * emits `requestReceived`. The reply follows the mode fields in order: silent sends nothing, drop
 * aborts, a raw reply is written as is, and otherwise a reply is built from `setReply`'s status,
 * type and body. Each written reply then closes the connection.
 */
#include "tiny_http_server.h"

#include <QTcpSocket>

using namespace Qt::StringLiterals;

// Names compare case-insensitively, and every matching header is kept in order, so a repeated
// header gives several values.
QList<QByteArray> TinyHttpServer::Request::headerValues(const QByteArray &name) const {
    QList<QByteArray> values;
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

TinyHttpServer::TinyHttpServer() {
    // Port 0 lets the system pick a free port; `url()` reads it back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Parented to the server, so sockets still open go with it. A disconnect drops the
            // socket's buffer and deletes the socket later, after its signal returns.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

QUrl TinyHttpServer::url() const {
    return QUrl(u"http://127.0.0.1:%1"_s.arg(m_server.serverPort()));
}

void TinyHttpServer::setReply(int status, QByteArray body, QByteArray contentType) {
    m_status = status;
    m_body = std::move(body);
    m_contentType = std::move(contentType);
}

void TinyHttpServer::onReadyRead(QTcpSocket *socket) {
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // Without the blank line that ends the headers, the bytes wait in the buffer for the next
    // read.
    if (headerEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // `value()` gives an empty array when the request line has no method or target part.
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype length = 0;
    // Lines were split on `'\n'` and are trimmed, so `'\r'` endings go, and lines without a colon
    // are skipped. A missing or unreadable `Content-Length` leaves 0, giving an empty body.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // Example: with the headers ending at index 40 and `Content-Length` 10, 40 + 4 + 10 = 54 bytes
    // are needed; fewer wait for another read.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    // Only this request's bytes leave the buffer; anything after them stays there for a later
    // read.
    buffer.remove(0, headerEnd + 4 + length);
    m_requests.append(request);
    // The request is recorded and signalled before any mode applies, so silent and dropped
    // connections still count it.
    Q_EMIT requestReceived();

    if (m_silent)
        return;
    if (m_drop) {
        socket->abort();
        return;
    }
    if (!m_raw.isEmpty()) {
        socket->write(m_raw);
        socket->disconnectFromHost();
        return;
    }
    // The reason phrase is always the word `Status` whatever the code, and `Connection: close`
    // matches the disconnect after writing.
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) +
                       " Status\r\nContent-Type: " + m_contentType +
                       "\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                       "\r\nConnection: close\r\n\r\n" + m_body;
    socket->write(reply);
    socket->disconnectFromHost();
}
