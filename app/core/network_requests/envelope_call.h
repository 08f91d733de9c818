#pragma once

#include <utility>
#include <variant>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include "core/common_models/api_generic_response_v1.h"
#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "core/network_requests/tavrix_http_client.h"

/// The data of an envelope whose caller does not read it.
using UnreadData = std::monostate;

/// The backend's `reply` read as the envelope `Envelope` by its `fromJson`, with `readData` when
/// given: a failed request, a body that is not a JSON object or an envelope that does not read is
/// an error.
template <typename Envelope, typename... Reader>
Result<Envelope> readEnvelope(const Result<HttpResponse> &reply, Reader &&...readData) {
    using namespace Qt::StringLiterals;
    if (!reply)
        return reply.error();
    if (!reply.value().data.isObject())
        return AppError::badData(u"the reply is not a JSON object"_s);
    return Envelope::fromJson(reply.value().data.toObject(), std::forward<Reader>(readData)...);
}

/// Sends `body` as JSON with `method` to the backend's `path` and reads the reply, which must be
/// a JSON object, as an envelope whose `data` `readData` reads (a function of the `QJsonValue`
/// giving `Result<T>`). A missing client, a failed request, a body that is not an object or an
/// envelope that does not read is an error.
template <typename T, typename Reader>
QCoro::Task<Result<ApiGenericResponseV1<T>>> callForEnvelope(QPointer<TavrixHttpClient> client,
                                                             QByteArray method, QString path,
                                                             QJsonObject body, Reader readData) {
    using namespace Qt::StringLiterals;
    if (client == nullptr)
        co_return AppError::noBackendClient();
    const Result<HttpResponse> reply =
        co_await client->sendJson(std::move(method), std::move(path), std::move(body));
    co_return readEnvelope<ApiGenericResponseV1<T>>(reply, std::move(readData));
}

/// The same for an envelope whose data is not read.
inline QCoro::Task<Result<ApiGenericResponseV1<UnreadData>>>
callForEnvelope(QPointer<TavrixHttpClient> client, QByteArray method, QString path,
                QJsonObject body) {
    return callForEnvelope<UnreadData>(
        std::move(client), std::move(method), std::move(path), std::move(body),
        [](const QJsonValue &) { return Result<UnreadData>(UnreadData{}); });
}

/// What a data source that never fails gives for `reply`: the envelope, with `success` logged at
/// info level; or, for an error, an envelope with `success` false, no data and the service's
/// reason for a refusal as its message, once `failure`, the error and `failureEnd` are logged at
/// error level.
template <typename T>
ApiGenericResponseV1<T> envelopeOrFailure(Result<ApiGenericResponseV1<T>> reply,
                                          const LoggerMixin &log, const QString &success,
                                          const QString &failure, const QString &failureEnd = {}) {
    if (!reply) {
        log.showLogsError(failure + reply.error().message + failureEnd);
        ApiGenericResponseV1<T> failed;
        failed.message = reply.error().serviceMessage;
        return failed;
    }
    log.showLogsInfo(success);
    return std::move(reply).value();
}
