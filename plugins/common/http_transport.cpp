/*
 * Sends one HTTP request through a network manager held by a shared pointer, so the coroutine
 * keeps its own copy and the manager outlives a transport that is destroyed mid-request. Each
 * request bypasses the HTTP cache, waits at most the transport's time-out, and comes back as a
 * Timeout or Network failure, or as a status with its body. `abortAll` aborts replies that are
 * still the manager's children, so they end as network failures.
 */
#include "http_transport.h"

#include "common/plugin_helpers.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tavrix::plugins {

namespace {

// Errors of the connection itself, as opposed to an HTTP status the server chose to send.
bool isTransportError(QNetworkReply::NetworkError error) {
    // Qt numbers its network-layer errors 1–99 and its proxy errors 101–199. Content errors such
    // as ContentNotFoundError (203) are not counted here, so a 404 comes back as a status and not
    // as a failure.
    const int value = static_cast<int>(error);
    return (value > 0 && value < 200) || error == QNetworkReply::ProtocolFailure ||
           error == QNetworkReply::ProtocolUnknownError;
}

QCoro::Task<HttpResponse> sendRequest(std::shared_ptr<QNetworkAccessManager> network,
                                      HttpRequest request, std::chrono::milliseconds timeout) {
    QNetworkRequest networkRequest(request.url);
    if (!request.contentType.isEmpty())
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    for (const auto &[name, value] : std::as_const(request.headers))
        networkRequest.setRawHeader(name, value);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    // GET or DELETE with an empty body goes out without a body argument. Any other request passes
    // its body, even an empty one.
    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        request.body.isEmpty() && (request.method == "GET" || request.method == "DELETE")
            ? network->sendCustomRequest(networkRequest, request.method)
            : network->sendCustomRequest(networkRequest, request.method, request.body));

    HttpResponse response;
    const bool finished = co_await qCoro(reply.get()).waitForFinished(timeout);
    if (!finished) {
        // The reply is aborted before it is handed to DeleteLater, so it stops using the network
        // once the time-out has been reported.
        reply->abort();
        response.failure = HttpResponse::Failure::Timeout;
        response.errorText = QStringLiteral("no complete reply within %1 ms").arg(timeout.count());
        co_return response;
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply with no HTTP status never got a response from the server, whatever its error code
    // says.
    if (isTransportError(reply->error()) || !status.isValid()) {
        response.failure = HttpResponse::Failure::Network;
        response.errorText = reply->errorString();
        co_return response;
    }
    response.status = status.toInt();
    response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // One read of what is buffered: readAll() grows its result step by step, copying a large
    // reply over and over on the calling thread.
    response.body = reply->read(reply->bytesAvailable());
    // Anything that arrived after bytesAvailable() was read is appended here.
    if (!reply->atEnd())
        response.body += reply->readAll();
    co_return response;
}

} // namespace

// For example, "application/json" is true, an empty type with body "  [1]" is true, and
// "text/html" with body "{" is false.
bool HttpResponse::looksLikeJson() const {
    if (contentType.contains("json"))
        return true;
    const QByteArray start = body.trimmed().left(1);
    return contentType.isEmpty() && (start == "{" || start == "[");
}

HttpTransport::HttpTransport(std::chrono::milliseconds timeout)
    : m_network(std::make_shared<QNetworkAccessManager>())
    , m_timeout(timeout) {
    // Ownership of each reply stays with sendRequest's DeleteLater pointer, so the manager must
    // not delete replies on its own.
    m_network->setAutoDeleteReplies(false);
}

HttpTransport::~HttpTransport() = default;

void HttpTransport::abortAll() {
    // Replies are children of their manager until they are deleted.
    const auto replies = m_network->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply *reply : replies)
        reply->abort();
}

QCoro::Task<HttpResponse> HttpTransport::send(HttpRequest request) const {
    return sendRequest(m_network, std::move(request), m_timeout);
}

} // namespace tavrix::plugins
