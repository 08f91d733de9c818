#pragma once

#include "access_rules.h"
#include "service_exchange.h"
#include "storage.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace tavrix::local_services {

class FirestoreService;
struct DocumentWrite;

namespace backend {

/// The backend's reply envelope `{"success", "data", "message"}`.
HttpReply envelope(bool success, const QString &message, const QJsonValue &data = QJsonValue::Null,
                   int status = 200);
/// A success in the envelope; a list envelope when `data` is an array.
HttpReply succeed(const QJsonValue &data = QJsonValue::Null, const QString &message = {});
/// A refusal in the envelope: `success` false, no data.
HttpReply refuse(int status, const QString &message);
/// A timestamp as the backend writes one: `{"_seconds", "_nanoseconds"}`.
QJsonObject timestampJson(qint64 micros);
/// The user whose stored e-mail is `email`, both trimmed and compared without case (SQLite's
/// lower() folds ASCII letters only, as the e-mail addresses of accounts are).
std::optional<StoredDocument> userByEmail(const Storage &storage, const QString &email);
/// Stored fields as the backend's functions answer with them: plain JSON, numbers as numbers,
/// timestamps as `timestampJson`, null for kinds the backend does not send.
QJsonObject replyFields(const QJsonObject &fields);
/// One stored value as `replyFields` answers it.
QJsonValue replyValue(const QJsonObject &value);

// Stored fields in the document database's typed form, read and written by the routes.
/// The text of field `name`; empty when absent or of another kind.
QString textOf(const QJsonObject &fields, QLatin1StringView name);
/// The whole number of field `name`; none when absent or of another kind.
std::optional<qint64> integerOf(const QJsonObject &fields, QLatin1StringView name);
/// The elements of array field `name`; empty when absent or of another kind.
QJsonArray arrayOf(const QJsonObject &fields, QLatin1StringView name);
/// `values` as a stored array value.
QJsonObject arrayValue(const QJsonArray &values);
/// `fields` as a stored map value.
QJsonObject mapValue(const QJsonObject &fields);
/// The gym document whose "code" is `code`.
std::optional<StoredDocument> gymWithCode(const Storage &storage, qint64 code);

/// The longest text of a plan, of a payment's values or of a post's author and picture address.
inline constexpr qsizetype maxShortTextLength = 1000;
/// The most sessions a plan, a payment or a member's entry holds: far above what a gym sells,
/// and a whole number every client reads exactly.
inline constexpr qint64 maxSessions = 1'000'000;

/// The characters of `text` as a person counts them: its code points, not its UTF-16 units
/// (an emoji is one character, not two).
qsizetype characterCount(QStringView text);
/// 400 naming the first text of `object` (under `prefix`) longer than `maxLength` characters.
std::optional<HttpReply> refuseLongTexts(const QJsonObject &object, qsizetype maxLength,
                                         const QString &prefix = {});
/// 400 naming `name` unless `value` (null or a whole number) lies from 0 to `maxSessions`.
std::optional<HttpReply> refuseUnlessSessions(const QJsonValue &value, const QString &name);

/// Whether `text` is a price as plans and payments carry it: a finite amount of at least 0 (digits,
/// with "," or "." as the decimal mark and at most two decimals), a blank and the currency.
bool isPriceText(const QString &text);
/// The amount of a payment's price: a finite amount of at least 0 and below 10^12 (what a plan's
/// price holds) with "." or "," as the decimal mark and any number of decimals (also in the
/// exponent form of a number's shortest text), then optionally a blank and the currency, as
/// "99.99000000000001 RON" from a client that subtracts on doubles. None for anything else.
std::optional<double> paymentAmountOf(const QString &text);
/// Whether the moment `micros` lies within fifty years of today, either way: the farthest a
/// date of a plan or a payment may be.
bool isWithinFiftyYears(qint64 micros);
/// What a report adds to `total`: `amount` when it and the sum are finite, else nothing.
double addedFinite(double total, double amount);

enum class JsonType { Any, Text, Boolean, Number, Integer, Object, Array };

/// One key of a request body: its type, whether it must be there, whether null stands in.
struct BodyField {
    QLatin1StringView name;
    JsonType type = JsonType::Any;
    bool required = true;
    bool nullable = false;
};

/// A value an endpoint needs, or the reply that refuses the request when it is missing or bad:
///     const auto body = call.bodyObject({{"gymName"_L1, JsonType::Text}});
///     if (!body)
///         return body.refusal();
template <typename T>
class Checked {
public:
    Checked(T value)
        : m_value(std::move(value)) {}
    Checked(HttpReply refusal)
        : m_refusal(std::move(refusal)) {}

    explicit operator bool() const { return m_value.has_value(); }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    [[nodiscard]] const HttpReply &refusal() const { return m_refusal; }

private:
    std::optional<T> m_value;
    HttpReply m_refusal;
};

/// `value` as an object holding `fields` with their types; 400 naming the first key that is
/// missing or of the wrong type, after `prefix` (the path of a nested object, as "newPost.").
/// Keys not listed are left as they are.
Checked<QJsonObject> checkObject(const QJsonValue &value, const std::vector<BodyField> &fields,
                                 const QString &prefix = {});

} // namespace backend

/// What an endpoint gets: the request, the checked caller (nobody on a public route), the parsed
/// JSON body (undefined when the request has none), the values of the route's "{name}" segments,
/// and the helpers every endpoint shares.
class BackendCall {
public:
    BackendCall(const HttpRequest &request, Caller caller, QJsonValue body,
                QHash<QString, QString> pathValues, Storage &storage, FirestoreService &firestore);

    const HttpRequest &request;
    const Caller caller;
    const QJsonValue body;
    Storage &storage;
    FirestoreService &firestore;

    /// The body as an object holding `fields` with their types; 400 naming the first key
    /// that is missing or of the wrong type. Keys not listed are left as they are.
    [[nodiscard]] backend::Checked<QJsonObject>
    bodyObject(std::initializer_list<backend::BodyField> fields) const;
    /// A query parameter that must be given and not empty (percent-decoded); 400 otherwise.
    [[nodiscard]] backend::Checked<QString> queryText(const QString &name) const;
    /// A query parameter holding a whole number; 400 when missing or not a number.
    [[nodiscard]] backend::Checked<qint64> queryInteger(const QString &name) const;
    /// The request's segment at the route's "{name}".
    [[nodiscard]] QString pathValue(const QString &name) const;

    /// 403 unless the caller is an approved administrator of `gym`.
    [[nodiscard]] std::optional<HttpReply> refuseUnlessManages(const QString &gym) const;

    [[nodiscard]] std::optional<StoredDocument> document(const QString &path) const;
    /// Applies writes atomically with the preconditions they carry and no access rules (the
    /// backend is trusted); a failure comes back as the envelope's refusal with its status.
    [[nodiscard]] std::optional<HttpReply> write(const QList<DocumentWrite> &writes);

private:
    QHash<QString, QString> m_pathValues;
};

} // namespace tavrix::local_services
