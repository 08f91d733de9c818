#include "core/network_requests/tavrix_http_client.h"

#include <cstring>

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <QCoro/QCoroNetworkReply>

#include "core/network_requests/firebase_auth_interceptor.h"
#include "core/network_requests/http_logger_interceptor.h"
#include "core/network_requests/reply_result.h"
#include "core/tavrix_configuration_params/tavrix_config_params.h"

using namespace Qt::StringLiterals;

namespace {

std::vector<std::unique_ptr<HttpInterceptor>> backendInterceptors() {
    std::vector<std::unique_ptr<HttpInterceptor>> interceptors;
    interceptors.push_back(std::make_unique<FirebaseAuthInterceptor>());
    interceptors.push_back(std::make_unique<HttpLoggerInterceptor>());
    return interceptors;
}

// The body as JSON (objects, lists and plain values alike); text that is no JSON stays text.
QJsonValue decodeBody(const QByteArray &body) {
    if (body.trimmed().isEmpty())
        return QJsonValue::Null;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != 1)
        return QString::fromUtf8(body);
    return document.array().first();
}

// Qt's HTTP stack sends a request again on its own when the connection closes before a reply
// starts (a kept-alive connection the server has just dropped, say). That is harmless for a GET
// but may, for a POST, push a notification or book a sale twice. Qt rewinds the body before
// each resend (and only then); this body refuses once any of it has gone out, and an empty one
// always, so the request fails with ContentReSendError instead of reaching the server again.
class SendOnceBody final : public QIODevice {
public:
    explicit SendOnceBody(QByteArray bytes)
        : m_bytes(std::move(bytes)) {
        open(QIODevice::ReadOnly);
    }

    [[nodiscard]] qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return !m_handedOut && !m_bytes.isEmpty() && QIODevice::reset(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        m_handedOut = true;
        const qint64 left = m_bytes.size() - pos();
        if (left <= 0)
            return -1;
        const qint64 count = std::min(left, maxSize);
        std::memcpy(data, m_bytes.constData() + pos(), static_cast<size_t>(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    bool m_handedOut = false;
};

// Methods that may be repeated without a second effect.
bool isIdempotent(const QByteArray &method) {
    static const QList<QByteArray> idempotent{"GET", "HEAD", "OPTIONS", "TRACE", "PUT", "DELETE"};
    return idempotent.contains(method.toUpper());
}

} // namespace

TavrixHttpClient::TavrixHttpClient(QObject *parent)
    : TavrixHttpClient(TavrixServiceAddresses::current().backendBaseUrl, backendInterceptors(),
                       kTimeout, parent) {
}

TavrixHttpClient::TavrixHttpClient(QUrl baseUrl,
                                   std::vector<std::unique_ptr<HttpInterceptor>> interceptors,
                                   std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
    , m_interceptors(std::move(interceptors))
    , m_timeout(timeout) {
}

TavrixHttpClient::~TavrixHttpClient() = default;

QCoro::Task<Result<HttpResponse>> TavrixHttpClient::post(QString path, QByteArray body,
                                                         QUrlQuery query) {
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(path);
    request.query = std::move(query);
    request.body = std::move(body);
    co_return co_await send(std::move(request));
}

QCoro::Task<Result<HttpResponse>> TavrixHttpClient::post(QString path, QJsonObject body) {
    co_return co_await post(std::move(path), QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QCoro::Task<Result<HttpResponse>> TavrixHttpClient::sendJson(QByteArray method, QString path,
                                                             QJsonObject body) {
    HttpRequest request;
    request.method = std::move(method);
    request.url = QUrl(path);
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    co_return co_await send(std::move(request));
}

QCoro::Task<Result<HttpResponse>> TavrixHttpClient::get(QString path, QUrlQuery query) {
    HttpRequest request;
    request.method = "GET";
    request.url = QUrl(path);
    request.query = std::move(query);
    co_return co_await send(std::move(request));
}

QCoro::Task<Result<HttpResponse>> TavrixHttpClient::send(HttpRequest request) {
    QUrl full = m_baseUrl;
    full.setPath(m_baseUrl.path() + request.url.path());
    request.url = full;
    request.setHeader(u"Content-Type"_s, u"application/json"_s);

    QPointer<TavrixHttpClient> self(this);
    for (const auto &interceptor : m_interceptors) {
        auto passed = co_await interceptor->onRequest(std::move(request));
        if (!self)
            co_return AppError::clientClosed();
        if (!passed.hasValue())
            co_return passed.error();
        request = std::move(passed).value();
    }

    QNetworkRequest networkRequest(request.fullUrl());
    networkRequest.setTransferTimeout(static_cast<int>(m_timeout.count()));
    for (const auto &[name, value] : std::as_const(request.headers))
        networkRequest.setRawHeader(name.toUtf8(), value.toUtf8());

    QNetworkReply *sent = nullptr;
    if (isIdempotent(request.method)) {
        sent = m_network.sendCustomRequest(networkRequest, request.method, request.body);
    } else {
        auto *body = new SendOnceBody(request.body);
        sent = m_network.sendCustomRequest(networkRequest, request.method, body);
        body->setParent(sent);
    }
    // Deleted later: the coroutine resumes inside the reply's own finished signal.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        sent, [](QNetworkReply *finished) { finished->deleteLater(); });
    co_await reply.get();
    if (!self)
        co_return AppError::clientClosed();

    const Result<int> answered = replyResult(*reply);
    // A large reply its caller decodes elsewhere is handed over as it came.
    const bool keepsRaw = answered && request.keepsBodyRaw;
    QByteArray rawBody = keepsRaw ? reply->readAll() : QByteArray();
    // An error page is handed to the interceptors too; a reply without a status holds nothing.
    const bool hasBody = !keepsRaw && (answered || answered.error().httpStatus != 0);
    const QJsonValue data = hasBody ? decodeBody(reply->readAll()) : QJsonValue(QJsonValue::Null);
    if (!answered) {
        AppError error = answered.error();
        if (const QJsonValue message = data[u"message"_s]; data.isObject() && message.isString())
            error.serviceMessage = message.toString();
        for (const auto &interceptor : m_interceptors)
            interceptor->onError(request, error, data);
        co_return error;
    }

    HttpResponse response{answered.value(), data, std::move(rawBody)};
    for (const auto &interceptor : m_interceptors)
        interceptor->onResponse(request, response);
    co_return response;
}
