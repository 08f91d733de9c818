#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace tavrix::local_services {

/// A request as it came over the wire, before any service reads it.
struct WireRequest {
    QByteArray method;
    QByteArray target;                     // origin form: the path and query as sent
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

/// What one request may hold.
struct HttpReaderLimits {
    qint64 maxBodyBytes = 10 * 1024 * 1024;
    qint64 maxHeaderBytes = 64 * 1024;
    int maxHeaders = 100;
};

/// Reads the HTTP/1.1 requests of one connection from its bytes, however they are split across
/// reads. It takes no byte past the request under way: the head up to its blank line, then
/// exactly Content-Length bytes of body; what follows stays with the caller for the next request.
/// A request it cannot read safely (malformed — a header value with a bare CR or LF or a NUL
/// among them —, too large, an empty Host or one that is no loopback name — a page in a browser
/// could otherwise reach the services by DNS rebinding, a body without a length) is refused,
/// and the reader takes nothing more: the connection is to be closed.
///
///     HttpRequestReader reader(limits);
///     while (!bytes.isEmpty()) {
///         bytes = bytes.sliced(reader.feed(bytes));
///         if (reader.state() == HttpRequestReader::State::Complete)
///             handle(reader.take());
///         else if (reader.state() == HttpRequestReader::State::Refused)
///             break;
///     }
class HttpRequestReader {
public:
    enum class State {
        Head,     ///< reading the request line and the header fields
        Body,     ///< the head is read; reading Content-Length bytes of body
        Complete, ///< a whole request waits to be taken
        Refused,  ///< the request was refused; nothing more is read
    };

    explicit HttpRequestReader(HttpReaderLimits limits = {});

    /// Takes bytes from the start of `bytes` and returns how many. It stops after the head (so
    /// that the caller can act on it before any body byte is taken) and after a whole request;
    /// in the states Complete and Refused it takes nothing.
    qsizetype feed(QByteArrayView bytes);

    [[nodiscard]] State state() const { return m_state; }
    /// The request under way: its head from the state Body on, its body as far as read.
    [[nodiscard]] const WireRequest &request() const { return m_request; }
    [[nodiscard]] qint64 contentLength() const { return m_contentLength; }
    /// Whether the connection stays open after this request's reply.
    [[nodiscard]] bool keepAlive() const { return m_keepAlive; }
    /// Whether the client waits for "100 Continue" before it sends the body.
    [[nodiscard]] bool expectsContinue() const { return m_expectsContinue; }
    [[nodiscard]] int refusalStatus() const { return m_refusalStatus; }
    [[nodiscard]] const QString &refusalMessage() const { return m_refusalMessage; }
    /// The bytes of the request under way that the reader holds.
    [[nodiscard]] qsizetype heldBytes() const { return m_head.size() + m_request.body.size(); }

    /// The whole request (state Complete); the reader then waits for the next one.
    WireRequest take();
    /// Refuses the request under way for a reason found outside (a time-out, no room): the
    /// reader takes nothing more.
    void refuse(int status, const QString &message);

private:
    bool readHead(QByteArrayView head);

    HttpReaderLimits m_limits;
    State m_state = State::Head;
    QByteArray m_head; // the head read so far
    WireRequest m_request;
    qint64 m_contentLength = 0;
    bool m_keepAlive = true;
    bool m_expectsContinue = false;
    int m_refusalStatus = 0;
    QString m_refusalMessage;
};

} // namespace tavrix::local_services
