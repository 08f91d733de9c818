#pragma once

#include <optional>
#include <utility>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "core/json/json_record.h"

/// The backend's reply envelope with one value under `data`, which the calling data source knows
/// how to read. Made by `fromJson`, or by a data source after a failure (`success` false, no
/// data). It has no writer and compares as an object, not as a value.
template <typename T>
struct ApiGenericResponseV1 {
    std::optional<T> data;
    bool success = false;
    /// The backend's words with its reply; after a failure, its reason for the refusal where it
    /// gave one (empty otherwise).
    QString message = {};

    /// `success` must be a flag; `data`, when present and not null, is what `readData` (a function
    /// of the `QJsonValue`, returning `Result<T>`) gives for it; `message` must be text when
    /// present. Any of them failing fails the read.
    template <typename Reader>
    [[nodiscard]] static Result<ApiGenericResponseV1> fromJson(const QJsonObject &json,
                                                               Reader &&readData) {
        using namespace Qt::StringLiterals;
        const QJsonValue success = json.value(u"success"_s);
        if (!success.isBool())
            return jsonErrorAt(u"ApiGenericResponseV1: success",
                               jsonTypeError(u"a flag", JsonAccess<QJsonValue>::kind(success)));
        ApiGenericResponseV1 envelope;
        envelope.success = success.toBool();

        const QJsonValue data = json.value(u"data"_s);
        if (!data.isNull() && !data.isUndefined()) {
            Result<T> value = std::forward<Reader>(readData)(data);
            if (!value)
                return jsonErrorAt(u"ApiGenericResponseV1: data", value.error());
            envelope.data = std::move(value).value();
        }

        const QJsonValue message = json.value(u"message"_s);
        if (!message.isNull() && !message.isUndefined() && !message.isString())
            return jsonErrorAt(u"ApiGenericResponseV1: message",
                               jsonTypeError(u"text", JsonAccess<QJsonValue>::kind(message)));
        envelope.message = message.toString();
        return envelope;
    }

    /// The same with the data read by the JSON layer's own reader of T (records, lists...).
    [[nodiscard]] static Result<ApiGenericResponseV1> fromJson(const QJsonObject &json) {
        return fromJson(json, [](const QJsonValue &value) { return JsonCodec<T>::read(value); });
    }
};

/// What an envelope a data source gave means to a repository's caller when its data is not
/// read: success, or for a refusal an error that keeps the backend's reason as `serviceMessage`:
/// `Denied` when the backend gave one, `Network` when the request failed before any reason came.
/// `what` names the operation for the log.
template <typename T>
[[nodiscard]] Result<> envelopeOutcome(ApiGenericResponseV1<T> envelope, const QString &what) {
    using namespace Qt::StringLiterals;
    if (envelope.success)
        return {};
    if (envelope.message.isEmpty())
        return AppError::network(what + u": the request failed"_s);
    AppError refused = AppError::denied(what + u": "_s + envelope.message);
    refused.serviceMessage = std::move(envelope.message);
    return refused;
}

/// The same when its data is read: the data after a success, the error above after a refusal; a
/// success without the data it was to carry is `BadData`.
template <typename T>
[[nodiscard]] Result<T> envelopeResult(ApiGenericResponseV1<T> envelope, const QString &what) {
    using namespace Qt::StringLiterals;
    if (!envelope.success)
        return envelopeOutcome(std::move(envelope), what).error();
    if (!envelope.data)
        return AppError::badData(what + u": the reply carries no data"_s);
    return std::move(*envelope.data);
}
