/*
 * Writes each request, successful reply and failure that passes through the interceptor chain to
 * the HTTP traffic category at debug level, as indented multi-line entries. The request hook
 * returns the request unchanged, so logging never refuses or alters a call. The static entry
 * builders produce the text that the three hooks log, and they keep the authorization header and
 * raw reply bodies out of it.
 */
#include "core/network_requests/http_logger_interceptor.h"

#include "core/json/json_codecs.h"
#include "core/logger/logger_mixin.h"

#include <QJsonArray>
#include <QJsonObject>

// Bodies carry members' names, e-mails and payments: silent in a release build, as every
// category of ours.
Q_LOGGING_CATEGORY(lcHttpTraffic, "tavrix.network.http", TAVRIX_LOG_DEFAULT_SEVERITY)

using namespace Qt::StringLiterals;

namespace {

QString describeHeaders(const HttpRequest &request) {
    QStringList entries;
    for (const auto &[name, value] : request.headers) {
        // The token is a credential: it never reaches the log.
        if (name.compare(u"Authorization"_s, Qt::CaseInsensitive) == 0)
            continue;
        entries.append(name + u": "_s + value);
    }
    // Headers keep the order they were set in; a request without headers gives {}.
    return u'{' + entries.join(u", "_s) + u'}';
}

QString describeQuery(const QUrlQuery &query) {
    QStringList entries;
    // Items are fully decoded, so percent-escapes appear as their characters.
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        entries.append(name + u": "_s + value);
    return u'{' + entries.join(u", "_s) + u'}';
}

QString describeBody(const QByteArray &body) {
    // An empty body is written as null rather than as an empty line.
    return body.isEmpty() ? u"null"_s : QString::fromUtf8(body);
}

} // namespace

QString HttpLoggerInterceptor::describe(const QJsonValue &value) {
    // The same text form the records use for their values.
    return jsonValueText(value);
}

QString HttpLoggerInterceptor::requestEntry(const HttpRequest &request) {
    // Example: a GET with no body and no query logs a Body line reading null and a Query line
    // reading {}.
    return u"    ➡️ REQUEST\n    ["_s + QString::fromLatin1(request.method) + u"] "_s +
           request.fullUrl().toString() + u"\n    Headers: "_s + describeHeaders(request) +
           u"\n    Body: "_s + describeBody(request.body) + u"\n    Query: "_s +
           describeQuery(request.query) + u"\n    "_s;
}

QString HttpLoggerInterceptor::responseEntry(const HttpRequest &request,
                                             const HttpResponse &response) {
    return u"    ✅ RESPONSE\n    ["_s + QString::number(response.statusCode) + u"] "_s +
           request.fullUrl().toString() + u"\n    Data: "_s +
           (response.rawBody.isEmpty()
                ? describe(response.data)
                // A raw body is a large reply: its size, not its text, goes to the log.
                : u"(%1 bytes, read by the caller)"_s.arg(response.rawBody.size())) +
           u"\n    "_s;
}

QString HttpLoggerInterceptor::errorEntry(const HttpRequest &request, const AppError &error,
                                          const QJsonValue &replyBody) {
    // A failure without a positive HTTP status shows null in place of the status.
    const QString status = error.httpStatus > 0 ? QString::number(error.httpStatus) : u"null"_s;
    return u"    ❌ ERROR\n    ["_s + status + u"] "_s + request.fullUrl().toString() +
           u"\n    Message: "_s + error.message + u"\n    Data: "_s + describe(replyBody) +
           u"\n    "_s;
}

QCoro::Task<Result<HttpRequest>> HttpLoggerInterceptor::onRequest(HttpRequest request) {
    qCDebug(lcHttpTraffic).noquote() << requestEntry(request);
    co_return request;
}

// Called only for replies with a status in 200 to 299; failures reach onError instead.
void HttpLoggerInterceptor::onResponse(const HttpRequest &request, const HttpResponse &response) {
    qCDebug(lcHttpTraffic).noquote() << responseEntry(request, response);
}

void HttpLoggerInterceptor::onError(const HttpRequest &request, const AppError &error,
                                    const QJsonValue &replyBody) {
    qCDebug(lcHttpTraffic).noquote() << errorEntry(request, error, replyBody);
}
