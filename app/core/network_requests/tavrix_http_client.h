#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include "core/errors/result.h"
#include "core/network_requests/http_exchange.h"
#include "core/network_requests/http_interceptor.h"

/// The one client for every call to the backend. Requests carry the JSON content type and pass
/// the interceptors in order (the ID token, then the log) before they are sent; a reply status
/// outside 200 to 299, a network failure (a success status whose body was then cut short among
/// them) or a time-out comes back as an `AppError` carrying the HTTP status, if any.
class TavrixHttpClient : public QObject {
    Q_OBJECT

public:
    /// No bytes for this long, while connecting or while receiving, fails the request.
    static constexpr std::chrono::milliseconds kTimeout{15000};

    /// The backend client of this run: the configured base address, `FirebaseAuthInterceptor`
    /// then `HttpLoggerInterceptor`.
    explicit TavrixHttpClient(QObject *parent = nullptr);
    TavrixHttpClient(QUrl baseUrl, std::vector<std::unique_ptr<HttpInterceptor>> interceptors,
                     std::chrono::milliseconds timeout = kTimeout, QObject *parent = nullptr);
    ~TavrixHttpClient() override;

    [[nodiscard]] QUrl baseUrl() const { return m_baseUrl; }

    /// POSTs `body` (JSON text as a rule) to `path`, relative to the base address.
    QCoro::Task<Result<HttpResponse>> post(QString path, QByteArray body, QUrlQuery query = {});
    QCoro::Task<Result<HttpResponse>> post(QString path, QJsonObject body);
    QCoro::Task<Result<HttpResponse>> get(QString path, QUrlQuery query = {});
    /// Sends `body` as JSON with any method ("PATCH", and "DELETE", which the backend reads a
    /// body of too).
    QCoro::Task<Result<HttpResponse>> sendJson(QByteArray method, QString path, QJsonObject body);
    /// Sends a request whose `url` is relative to the base address (its path is appended).
    QCoro::Task<Result<HttpResponse>> send(HttpRequest request);

private:
    QUrl m_baseUrl;
    std::vector<std::unique_ptr<HttpInterceptor>> m_interceptors;
    std::chrono::milliseconds m_timeout;
    QNetworkAccessManager m_network;
};
