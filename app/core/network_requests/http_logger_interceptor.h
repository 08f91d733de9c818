#pragma once

#include <QLoggingCategory>

#include "core/network_requests/http_interceptor.h"

Q_DECLARE_LOGGING_CATEGORY(lcHttpTraffic)

/// Writes every request, reply and failure of the backend client to the developer log (category
/// "tavrix.network.http"). The "Authorization" header is never written, whatever the log level.
class HttpLoggerInterceptor : public HttpInterceptor {
public:
    QCoro::Task<Result<HttpRequest>> onRequest(HttpRequest request) override;
    void onResponse(const HttpRequest &request, const HttpResponse &response) override;
    void onError(const HttpRequest &request, const AppError &error,
                 const QJsonValue &replyBody) override;

    /// The log entries, as they are written.
    [[nodiscard]] static QString requestEntry(const HttpRequest &request);
    [[nodiscard]] static QString responseEntry(const HttpRequest &request,
                                               const HttpResponse &response);
    [[nodiscard]] static QString errorEntry(const HttpRequest &request, const AppError &error,
                                            const QJsonValue &replyBody);

    /// A value as the log shows it: maps as "{key: value, ...}", lists as "[a, b]", null as "null".
    [[nodiscard]] static QString describe(const QJsonValue &value);
};
