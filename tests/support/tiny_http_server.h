#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QUrl>

/// A loopback HTTP/1.1 server for client tests: it records every request and answers each with
/// the reply set up, or, when told to stay silent, accepts the connection and never answers.
class TinyHttpServer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray target; ///< path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        [[nodiscard]] QList<QByteArray> headerValues(const QByteArray &name) const;
    };

    TinyHttpServer();

    /// "http://127.0.0.1:PORT"
    [[nodiscard]] QUrl url() const;
    void setReply(int status, QByteArray body, QByteArray contentType = "application/json");
    void setSilent(bool silent) { m_silent = silent; }
    /// Closes each connection once its request is read, without a reply (a dropped connection).
    void setDropConnections(bool drop) { m_drop = drop; }
    /// Answers each request with exactly these bytes (status line, headers and all) and closes
    /// the connection: a reply that breaks off, or one no well-behaved server would send.
    /// An empty value goes back to the reply set up with `setReply`.
    void setRawReply(QByteArray bytes) { m_raw = std::move(bytes); }
    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }

Q_SIGNALS:
    void requestReceived();

private:
    void onReadyRead(QTcpSocket *socket);

    QTcpServer m_server;
    QMap<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
    int m_status = 200;
    QByteArray m_body = "{}";
    QByteArray m_contentType = "application/json";
    bool m_silent = false;
    bool m_drop = false;
    QByteArray m_raw;
};
