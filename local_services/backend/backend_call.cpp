/*
 * Helpers shared by the backend's endpoints. They build replies in the `{success, message, data}`
 * envelope and check bodies and query parameters, giving either the value or a 400 refusal through
 * `Checked`. They also turn stored typed field values into plain JSON and bound texts, sessions,
 * prices and dates. `BackendCall` carries one request with its caller, body and path values; its
 * `write` goes through `applyTrusted` and turns a failure's JSON error message into a refusal with
 * the same status.
 */
#include "backend/backend_call.h"

#include "firestore/firestore_service.h"
#include "firestore/firestore_value.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace backend {

namespace {

/// Largest whole number a JSON double holds exactly (2^53).
constexpr double maxExactInteger = 9007199254740992.0;

bool hasType(const QJsonValue &value, JsonType type) {
    switch (type) {
    case JsonType::Any:
        return true;
    case JsonType::Text:
        return value.isString();
    case JsonType::Boolean:
        return value.isBool();
    case JsonType::Number:
        return value.isDouble();
    case JsonType::Integer:
        // A whole number within 2^53 either way: 3.0 passes, 3.5 fails, and 1e20 fails though it
        // has no fraction.
        return value.isDouble() && std::trunc(value.toDouble()) == value.toDouble() &&
               std::abs(value.toDouble()) <= maxExactInteger;
    case JsonType::Object:
        return value.isObject();
    case JsonType::Array:
        return value.isArray();
    }
    return false;
}

QString typeName(JsonType type) {
    switch (type) {
    case JsonType::Any:
        return u"a value"_s;
    case JsonType::Text:
        return u"a text"_s;
    case JsonType::Boolean:
        return u"true or false"_s;
    case JsonType::Number:
        return u"a number"_s;
    case JsonType::Integer:
        return u"a whole number"_s;
    case JsonType::Object:
        return u"an object"_s;
    case JsonType::Array:
        return u"a list"_s;
    }
    return {};
}

} // namespace

HttpReply envelope(bool success, const QString &message, const QJsonValue &data, int status) {
    return HttpReply::json(
        QJsonObject{{u"success"_s, success}, {u"message"_s, message}, {u"data"_s, data}}, status);
}

HttpReply succeed(const QJsonValue &data, const QString &message) {
    return envelope(true, message, data);
}

HttpReply refuse(int status, const QString &message) {
    return envelope(false, message, QJsonValue::Null, status);
}

// Fields are checked in list order and the first failure is returned. An absent optional field is
// skipped. A null passes when the field is nullable, and also when its type is Any, since
// `hasType` accepts every value for Any.
Checked<QJsonObject> checkObject(const QJsonValue &value, const std::vector<BodyField> &fields,
                                 const QString &prefix) {
    if (!value.isObject()) {
        if (prefix.isEmpty())
            return refuse(400, u"The request needs a JSON object as its body."_s);
        // `chopped(1)` drops the prefix's trailing dot: the prefix "newPost." yields "\"newPost\"
        // must be an object."
        return refuse(400, u"\"%1\" must be an object."_s.arg(prefix.chopped(1)));
    }
    const QJsonObject object = value.toObject();
    for (const auto &field : fields) {
        const QString name = field.name.toString();
        const QJsonValue member = object.value(name);
        if (member.isUndefined()) {
            if (field.required)
                return refuse(400, u"The body is missing \"%1\"."_s.arg(prefix + name));
            continue;
        }
        if (member.isNull() && field.nullable)
            continue;
        if (!hasType(member, field.type))
            return refuse(400, u"\"%1\" must be %2."_s.arg(prefix + name, typeName(field.type)));
    }
    return object;
}

QJsonObject timestampJson(qint64 micros) {
    // Floor division keeps the nanoseconds positive before 1970, as the backend's clients expect.
    const qint64 seconds = micros >= 0 ? micros / 1000000 : -((-micros + 999999) / 1000000);
    // Worked cases: micros -1 gives seconds -((1 + 999999) / 1000000) = -1 and nanos (-1 +
    // 1000000) * 1000 = 999999000. micros 1500000 gives seconds 1 and nanos 500000000.
    const qint64 nanos = (micros - seconds * 1000000) * 1000;
    return {{u"_seconds"_s, static_cast<double>(seconds)},
            {u"_nanoseconds"_s, static_cast<double>(nanos)}};
}

QJsonValue replyValue(const QJsonObject &value) {
    // Only the first key is read, so a typed value is expected to carry one kind key. An empty
    // object reads the key "" and falls through to null.
    const QString key = value.isEmpty() ? QString() : value.constBegin().key();
    const QJsonValue v = value.value(key);
    if (key == "booleanValue"_L1 || key == "stringValue"_L1)
        return v;
    if (key == "integerValue"_L1)
        return static_cast<double>(v.toString().toLongLong());
    if (key == "doubleValue"_L1)
        return v.isString() ? QJsonValue(v.toString().toDouble()) : v;
    if (key == "timestampValue"_L1) {
        const auto micros = firestore_value::parseTimestamp(v.toString());
        // A timestamp text that does not parse answers null rather than failing the reply.
        return micros ? QJsonValue(timestampJson(*micros)) : QJsonValue(QJsonValue::Null);
    }
    if (key == "arrayValue"_L1) {
        QJsonArray out;
        for (const auto &element : v.toObject().value("values"_L1).toArray())
            out.append(replyValue(element.toObject()));
        return out;
    }
    if (key == "mapValue"_L1)
        return replyFields(v.toObject().value("fields"_L1).toObject());
    return QJsonValue::Null;
}

std::optional<StoredDocument> userByEmail(const Storage &storage, const QString &email) {
    const QString wanted = email.trimmed().toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    // Both sides are trimmed and lower-cased, the stored side in SQL and `wanted` in Qt. ORDER BY
    // path with LIMIT 1 picks the smallest path when several users share an address. A failed
    // query answers nothing, like no match.
    QSqlQuery query(storage.database());
    query.prepare(u"SELECT path FROM documents WHERE parent = '' AND collection_id = 'users'"
                  " AND lower(trim(json_extract(fields, '$.email.stringValue'))) = ?"
                  " ORDER BY path LIMIT 1"_s);
    query.addBindValue(wanted);
    if (!query.exec() || !query.next())
        return std::nullopt;
    // The full document is read again by its path.
    return storage.document(query.value(0).toString());
}

QJsonObject replyFields(const QJsonObject &fields) {
    QJsonObject reply;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        reply.insert(it.key(), replyValue(it.value().toObject()));
    return reply;
}

QString textOf(const QJsonObject &fields, QLatin1StringView name) {
    return fields.value(name).toObject().value("stringValue"_L1).toString();
}

std::optional<qint64> integerOf(const QJsonObject &fields, QLatin1StringView name) {
    const QJsonValue value = fields.value(name).toObject().value("integerValue"_L1);
    bool ok = false;
    // `toString` of a non-string gives an empty text, which does not parse, so a missing field or
    // one stored in another form answers nothing.
    const qint64 number = value.toString().toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

QJsonArray arrayOf(const QJsonObject &fields, QLatin1StringView name) {
    return fields.value(name)
        .toObject()
        .value("arrayValue"_L1)
        .toObject()
        .value("values"_L1)
        .toArray();
}

QJsonObject arrayValue(const QJsonArray &values) {
    // An empty list is stored without a "values" key; `arrayOf` still reads it back as an empty
    // array.
    return {
        {u"arrayValue"_s, values.isEmpty() ? QJsonObject() : QJsonObject{{u"values"_s, values}}}};
}

QJsonObject mapValue(const QJsonObject &fields) {
    return {{u"mapValue"_s, QJsonObject{{u"fields"_s, fields}}}};
}

// Example: "a" followed by one emoji is 3 UTF-16 units, and the surrogate pair at index 1 counts
// once, giving 2.
qsizetype characterCount(QStringView text) {
    // Each surrogate pair is one code point; a lone surrogate counts as one of its own.
    qsizetype count = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            --count;
            // Skipping the low half keeps it from pairing again, so a high surrogate followed by
            // two lows counts the second low on its own.
            ++i;
        }
    }
    return count;
}

// Only top-level string members are measured; nested objects and arrays are not looked into. Keys
// are visited in QJsonObject's sorted order, so the long text named is the first by key.
std::optional<HttpReply> refuseLongTexts(const QJsonObject &object, qsizetype maxLength,
                                         const QString &prefix) {
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it->isString() && characterCount(it->toString()) > maxLength)
            return refuse(
                400,
                u"\"%1%2\" is longer than %3 characters."_s.arg(prefix, it.key()).arg(maxLength));
    }
    return std::nullopt;
}

std::optional<HttpReply> refuseUnlessSessions(const QJsonValue &value, const QString &name) {
    // Values that are not numbers, null and strings included, are not refused here. A fraction
    // such as 2.5 within range also passes.
    if (!value.isDouble())
        return std::nullopt;
    const double sessions = value.toDouble();
    if (sessions < 0)
        return refuse(400, u"\"%1\" must not be negative."_s.arg(name));
    if (sessions > static_cast<double>(maxSessions))
        return refuse(400, u"\"%1\" must be at most %2."_s.arg(name).arg(maxSessions));
    return std::nullopt;
}

bool isPriceText(const QString &text) {
    // Accepts one to twelve whole digits, optionally "." or "," and one or two decimals, then
    // optionally one blank and one to twelve non-blank characters. "12,50 RON" passes; "12.505"
    // and "-3" fail. The pattern is compiled once.
    static const QRegularExpression price(u"^\\d{1,12}(?:[.,]\\d{1,2})?(?: \\S{1,12})?$"_s);
    return price.match(text).hasMatch();
}

std::optional<double> paymentAmountOf(const QString &text) {
    static const QRegularExpression price(
        u"^(\\d+(?:[.,]\\d+)?(?:[eE][+-]?\\d{1,3})?)(?: \\S{1,12})?$"_s);
    const auto match = price.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // Example: "1,5e3 EUR" captures "1,5e3", which becomes "1.5e3" and reads as 1500. The pattern
    // has no sign, so the amount is never negative.
    const double amount = match.captured(1).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(amount) || amount >= 1e12)
        return std::nullopt;
    return amount;
}

bool isWithinFiftyYears(qint64 micros) {
    const QDate today = QDate::currentDate();
    // Both bounds are local midnights taken from today's calendar date. The latest bound is the
    // midnight after the day fifty years ahead, so that whole day is included, and the comparison
    // below excludes the bound itself.
    const qint64 earliest = QDateTime(today.addYears(-50), QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 latest = QDateTime(today.addYears(50).addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    // Integer division truncates toward zero, which moves a negative moment up to the next whole
    // millisecond.
    const qint64 millis = micros / 1000;
    return millis >= earliest && millis < latest;
}

double addedFinite(double total, double amount) {
    // Example: a total of 1e308 plus an amount of 1e308 overflows to infinity, so the total stays
    // 1e308; a NaN amount is skipped the same way.
    if (!std::isfinite(amount) || !std::isfinite(total + amount))
        return total;
    return total + amount;
}

std::optional<StoredDocument> gymWithCode(const Storage &storage, qint64 code) {
    const QJsonObject wanted = firestore_value::integerValue(code);
    // Every gym is scanned and the first match in the collection's order wins. The code is
    // compared as a typed integer value.
    for (const StoredDocument &gym : storage.collection(QString(), u"gyms"_s)) {
        const auto stored = firestore_value::valueAt(gym.fields, {u"code"_s});
        if (stored && firestore_value::equals(*stored, wanted))
            return gym;
    }
    return std::nullopt;
}

} // namespace backend

BackendCall::BackendCall(const HttpRequest &request, Caller caller, QJsonValue body,
                         QHash<QString, QString> pathValues, Storage &storage,
                         FirestoreService &firestore)
    : request(request)
    , caller(std::move(caller))
    , body(std::move(body))
    , storage(storage)
    , firestore(firestore)
    , m_pathValues(std::move(pathValues)) {
}

backend::Checked<QJsonObject>
BackendCall::bodyObject(std::initializer_list<backend::BodyField> fields) const {
    return backend::checkObject(body, fields);
}

backend::Checked<QString> BackendCall::queryText(const QString &name) const {
    const QString value = request.queryValue(name);
    // A missing parameter and an empty one are refused alike.
    if (value.isEmpty())
        return backend::refuse(400, u"The query parameter \"%1\" is required."_s.arg(name));
    return value;
}

backend::Checked<qint64> BackendCall::queryInteger(const QString &name) const {
    bool ok = false;
    // An empty or missing value does not parse and is refused. Text such as "12abc" is refused as
    // well.
    const qint64 value = request.queryValue(name).toLongLong(&ok);
    if (!ok)
        return backend::refuse(400,
                               u"The query parameter \"%1\" must be a whole number."_s.arg(name));
    return value;
}

QString BackendCall::pathValue(const QString &name) const {
    // A name the route has no segment for gives an empty text.
    return m_pathValues.value(name);
}

std::optional<HttpReply> BackendCall::refuseUnlessManages(const QString &gym) const {
    if (caller.managesGym(gym))
        return std::nullopt;
    return backend::refuse(403, u"Forbidden"_s);
}

std::optional<StoredDocument> BackendCall::document(const QString &path) const {
    return storage.document(path);
}

std::optional<HttpReply> BackendCall::write(const QList<DocumentWrite> &writes) {
    const auto failure = firestore.applyTrusted(writes);
    if (!failure)
        return std::nullopt;
    // The failure body is read as a JSON `error.message`; when it has none the message is empty,
    // but the failure's status is kept.
    const QString message = QJsonDocument::fromJson(failure->body)
                                .object()
                                .value("error"_L1)
                                .toObject()
                                .value("message"_L1)
                                .toString();
    return backend::refuse(failure->status, message);
}

} // namespace tavrix::local_services
