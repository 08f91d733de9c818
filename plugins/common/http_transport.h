#pragma once

#include <chrono>
#include <memory>
#include <utility>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace tavrix::plugins {

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QByteArray body;
    QByteArray contentType;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

/// What came back from one request. A reply with any HTTP status is `Failure::None`; a connection
/// that broke or never answered is a transport failure without a status.
struct HttpResponse {
    enum class Failure { None, Network, Timeout };

    Failure failure = Failure::None;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QString errorText; ///< the transport's description of a failure

    [[nodiscard]] bool isSuccess() const {
        return failure == Failure::None && status >= 200 && status < 300;
    }
    /// Whether the body is declared or looks like JSON (an HTML error page from a proxy is not).
    [[nodiscard]] bool looksLikeJson() const;
};

/// The plug-ins' one way to make an HTTP request: asynchronous, bounded by a total time-out, and
/// safe against its owner going away while a request is in flight (the network manager lives as
/// long as the last request needs it).
class HttpTransport {
public:
    explicit HttpTransport(std::chrono::milliseconds timeout);
    ~HttpTransport();
    HttpTransport(const HttpTransport &) = delete;
    HttpTransport &operator=(const HttpTransport &) = delete;

    [[nodiscard]] std::chrono::milliseconds timeout() const { return m_timeout; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    [[nodiscard]] QCoro::Task<HttpResponse> send(HttpRequest request) const;
    /// Ends every request under way as a network failure ("Operation canceled").
    void abortAll();

private:
    std::shared_ptr<QNetworkAccessManager> m_network;
    std::chrono::milliseconds m_timeout;
};

} // namespace tavrix::plugins
