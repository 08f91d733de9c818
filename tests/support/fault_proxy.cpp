/*
 * Passes bytes between each accepted loopback client and its own new connection to the upstream
 * port, keeping one Pair per connection in m_pairs. Client bytes go through onClientData, which
 * checks the first line of each read for the armed marker and either stops the proxy at once
 * (HoldRequest) or marks the pair to swallow its answer. Upstream bytes go through onUpstreamData,
 * which forwards them or, for a swallowing pair, calls hit. Only close removes and deletes a pair,
 * so each handler first checks that its pair is still listed.
 */
#include "fault_proxy.h"

#include <QHostAddress>

FaultProxy::FaultProxy(quint16 upstreamPort)
    : m_upstreamPort(upstreamPort) {
    // Port 0 lets the system pick a free port; url reads it back through serverPort.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FaultProxy::onNewConnection);
}

FaultProxy::~FaultProxy() {
    // Iterates a copy because close removes each pair from m_pairs.
    const QList<Pair *> pairs = m_pairs;
    for (Pair *pair : pairs)
        close(pair, false);
}

QUrl FaultProxy::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void FaultProxy::arm(Fault fault, QByteArray marker) {
    m_fault = fault;
    m_marker = std::move(marker);
}

void FaultProxy::stop() {
    m_stopped = true;
    const QList<Pair *> pairs = m_pairs;
    for (Pair *pair : pairs)
        close(pair, false);
}

void FaultProxy::resume() {
    m_stopped = false;
    m_fault = Fault::None;
}

// The fault is cleared here so that it acts once; stop then aborts every open pair, including the
// one that carried the marker.
void FaultProxy::hit() {
    m_fault = Fault::None;
    ++m_faultsHit;
    Q_EMIT faultHit();
    stop();
}

void FaultProxy::onNewConnection() {
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        // Parented to the proxy, so a socket still alive is deleted with it.
        client->setParent(this);
        if (m_stopped) {
            client->abort();
            client->deleteLater();
            continue;
        }
        auto *pair = new Pair;
        pair->client = client;
        pair->upstream = new QTcpSocket(this);
        m_pairs.append(pair);
        connect(client, &QTcpSocket::readyRead, this, [this, pair] { onClientData(pair); });
        connect(client, &QTcpSocket::disconnected, this, [this, pair] { close(pair, false); });
        // Bytes the client sent before the upstream connection was made were kept in pending and
        // go out first; later bytes are written directly by onClientData once the state is
        // connected.
        connect(pair->upstream, &QTcpSocket::connected, this, [pair] {
            pair->upstream->write(pair->pending);
            pair->pending.clear();
        });
        connect(pair->upstream, &QTcpSocket::readyRead, this,
                [this, pair] { onUpstreamData(pair); });
        // The server's end of a connection: what it sent still reaches the client.
        connect(pair->upstream, &QTcpSocket::disconnected, this,
                [this, pair] { close(pair, true); });
        connect(pair->upstream, &QTcpSocket::errorOccurred, this,
                [this, pair](QAbstractSocket::SocketError error) {
                    // A close by the server is handled like its disconnect and lets the client get
                    // what was sent; any other error aborts both sides at once.
                    close(pair, error == QAbstractSocket::RemoteHostClosedError);
                });
        pair->upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
    }
}

void FaultProxy::onClientData(Pair *pair) {
    // Skips a pair that close has already removed; client is a QPointer, so it is null once its
    // socket is gone.
    if (!m_pairs.contains(pair) || !pair->client)
        return;
    const QByteArray bytes = pair->client->readAll();
    if (m_fault != Fault::None && !m_marker.isEmpty()) {
        // Only the start of this read is checked; without "\r\n", indexOf gives -1 and left(-1)
        // returns the whole read, so the marker is then searched in all of it.
        const QByteArray requestLine = bytes.left(bytes.indexOf("\r\n"));
        if (requestLine.contains(m_marker)) {
            if (m_fault == Fault::HoldRequest) {
                hit();
                return;
            }
            // The bytes still go upstream below, so the server applies the request; only its
            // answer is cut off.
            pair->swallowing = true;
            m_fault = Fault::None;
        }
    }
    if (pair->upstream && pair->upstream->state() == QAbstractSocket::ConnectedState)
        pair->upstream->write(bytes);
    else
        pair->pending.append(bytes);
}

void FaultProxy::onUpstreamData(Pair *pair) {
    if (!m_pairs.contains(pair) || !pair->upstream)
        return;
    const QByteArray bytes = pair->upstream->readAll();
    if (pair->swallowing) {
        // The server has answered, so it has applied the request: the answer is lost.
        hit();
        return;
    }
    if (pair->client)
        pair->client->write(bytes);
}

void FaultProxy::close(Pair *pair, bool flushClient) {
    // A pair already closed is not in the list, so a second call (such as disconnected after
    // errorOccurred) does nothing.
    if (!m_pairs.removeOne(pair))
        return;
    if (pair->client) {
        QTcpSocket *client = pair->client;
        // Drops this proxy's handlers first, so the disconnected signal raised below cannot enter
        // close again.
        client->disconnect(this);
        if (flushClient && client->state() == QAbstractSocket::ConnectedState) {
            // disconnectFromHost closes only after pending writes are sent; the socket deletes
            // itself once disconnected.
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            client->disconnectFromHost();
        } else {
            client->abort();
            client->deleteLater();
        }
    }
    if (pair->upstream) {
        pair->upstream->disconnect(this);
        pair->upstream->abort();
        pair->upstream->deleteLater();
    }
    delete pair;
}
