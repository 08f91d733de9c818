#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

/// A loopback TCP proxy in front of an HTTP server, for tests of what a client does when the
/// server goes away in the middle of a request. It passes the bytes of every connection both
/// ways to 127.0.0.1:<upstream port>. Armed with a fault, it acts on the first request whose
/// request line contains a marker (":commit"):
/// - `SwallowReply`: the request reaches the server, which applies it; the reply is dropped
///   with the connection, as when the server stops before its answer leaves it;
/// - `HoldRequest`: the request never reaches the server, and the connection is dropped.
/// Either way `faultHit` is emitted once, then the proxy acts as a stopped server (every
/// connection is closed at once) until `resume`.
class FaultProxy : public QObject {
    Q_OBJECT

public:
    enum class Fault { None, SwallowReply, HoldRequest };
    Q_ENUM(Fault)

    explicit FaultProxy(quint16 upstreamPort = 0);
    ~FaultProxy() override;

    /// "http://127.0.0.1:PORT"
    [[nodiscard]] QUrl url() const;
    void setUpstreamPort(quint16 port) { m_upstreamPort = port; }
    void arm(Fault fault, QByteArray marker);
    /// Drops every connection and takes no new one: the server looks stopped.
    void stop();
    /// Passes connections through again (the fault disarmed).
    void resume();
    [[nodiscard]] bool isStopped() const { return m_stopped; }
    [[nodiscard]] int faultsHit() const { return m_faultsHit; }

Q_SIGNALS:
    void faultHit();

private:
    struct Pair {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> upstream;
        QByteArray pending; ///< client bytes waiting for the upstream connection
        bool swallowing = false;
    };

    void onNewConnection();
    void onClientData(Pair *pair);
    void onUpstreamData(Pair *pair);
    /// Ends both sides; `flushClient` lets the bytes on their way to the client arrive first.
    void close(Pair *pair, bool flushClient);
    void hit();

    QTcpServer m_server;
    quint16 m_upstreamPort = 0;
    QList<Pair *> m_pairs;
    Fault m_fault = Fault::None;
    QByteArray m_marker;
    bool m_stopped = false;
    int m_faultsHit = 0;
};
