/*
 * Turns plain JSON into Firestore field values and back, and fills date placeholders into paths
 * and keys. toFields passes each top-level value to toValue, which recurses through arrays and
 * objects and reads the one-key objects $double, $clock, $key and $timestamp; $clock and
 * $timestamp go through relativeTime, and $key goes through expandPath. fromFields goes the other
 * way through fromValue, which wraps whole doubles in $double and timestamps in $timestamp. Every
 * date is taken from the local date of the given now.
 */
#include "plain_json.h"

#include "firestore/firestore_value.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

namespace tavrix::local_services::plain_json {

namespace {

// Returns microseconds since the epoch, as milliseconds times 1000. The "now" forms add an offset
// to now itself, and the "today" forms take now's local date, shift it and set a local time of
// day. Text that matches neither goes to fv::parseTimestamp.
std::optional<qint64> relativeTime(const QString &text, const QDateTime &now) {
    static const QRegularExpression nowPattern(u"^now(?:([+-])(\\d{1,6})(mo|[dhm]))?$"_s);
    static const QRegularExpression todayPattern(
        u"^today(?:([+-])(\\d{1,6})(mo|d))?(?:([+-])(\\d{1,4})y)? (\\d{2}):(\\d{2})$"_s);
    if (const auto match = nowPattern.match(text); match.hasMatch()) {
        // Plain "now" has no offset captured.
        if (!match.hasCaptured(2))
            return now.toMSecsSinceEpoch() * 1000;
        const int amount = match.captured(2).toInt() * (match.captured(1) == "-"_L1 ? -1 : 1);
        const QString unit = match.captured(3);
        if (unit == "mo"_L1)
            return now.addMonths(amount).toMSecsSinceEpoch() * 1000;
        // Days, hours and minutes have fixed lengths in seconds, so "now-40d" subtracts 40 × 86400
        // seconds. Months go through addMonths above, because their length varies.
        const qint64 seconds = qint64(amount) * (unit == "d"_L1   ? 86400
                                                 : unit == "h"_L1 ? 3600
                                                                  : 60);
        return now.addSecs(seconds).toMSecsSinceEpoch() * 1000;
    }
    if (const auto match = todayPattern.match(text); match.hasMatch()) {
        QDate date = now.toLocalTime().date();
        if (match.hasCaptured(2)) {
            const int amount = match.captured(2).toInt() * (match.captured(1) == "-"_L1 ? -1 : 1);
            date = match.captured(3) == "mo"_L1 ? date.addMonths(amount) : date.addDays(amount);
        }
        // Years last, so that "today+30d-35y" is a birthday 30 days ahead, 35 years back.
        if (match.hasCaptured(5))
            date =
                date.addYears(match.captured(5).toInt() * (match.captured(4) == "-"_L1 ? -1 : 1));
        // The pattern takes any two digits, so "today 24:00" or "today 08:60" reaches this point
        // and gives an invalid time, which is refused with nothing.
        const QTime time(match.captured(6).toInt(), match.captured(7).toInt());
        if (!time.isValid())
            return std::nullopt;
        // QDateTime(date, time) reads the pair as local time.
        return QDateTime(date, time).toMSecsSinceEpoch() * 1000;
    }
    return fv::parseTimestamp(text);
}

std::optional<QJsonObject> toValue(const QJsonValue &plain, const QDateTime &now, QString &error,
                                   int depth) {
    if (depth > fv::maxDepth) {
        error = u"value nests too deeply"_s;
        return std::nullopt;
    }
    switch (plain.type()) {
    case QJsonValue::Null:
        return fv::nullValue();
    case QJsonValue::Bool:
        return QJsonObject{{u"booleanValue"_s, plain.toBool()}};
    case QJsonValue::String:
        return fv::stringValue(plain.toString());
    case QJsonValue::Double: {
        const double d = plain.toDouble();
        // Whole numbers under 9.007199254740992e15 in magnitude become integers. For example, 12.0
        // gives integer 12, while 12.5 stays a double, and so does a whole number beyond that
        // bound.
        if (std::trunc(d) == d && std::abs(d) < 9.007199254740992e15)
            return fv::integerValue(static_cast<qint64>(d));
        return QJsonObject{{u"doubleValue"_s, d}};
    }
    case QJsonValue::Array: {
        QJsonArray values;
        for (const auto &element : plain.toArray()) {
            auto value = toValue(element, now, error, depth + 1);
            if (!value)
                return std::nullopt;
            values.append(*value);
        }
        // An empty array becomes an arrayValue with no "values" key at all, not an empty list.
        return QJsonObject{{u"arrayValue"_s,
                            values.isEmpty() ? QJsonObject() : QJsonObject{{u"values"_s, values}}}};
    }
    case QJsonValue::Object: {
        const QJsonObject object = plain.toObject();
        // Each special form applies only to an object with exactly that one key; any other object
        // falls through to an ordinary map below.
        if (object.size() == 1 && object.contains("$double"_L1))
            return QJsonObject{{u"doubleValue"_s, object.value("$double"_L1).toDouble()}};
        if (object.size() == 1 && object.contains("$clock"_L1)) {
            const auto micros = relativeTime(object.value("$clock"_L1).toString(), now);
            if (!micros) {
                error = u"invalid clock time \"%1\""_s.arg(object.value("$clock"_L1).toString());
                return std::nullopt;
            }
            // Turns microseconds back into milliseconds for QDateTime, which gives a local time.
            const QDateTime time = QDateTime::fromMSecsSinceEpoch(*micros / 1000);
            // A relative time that falls on another day stays within today.
            const QDate today = now.toLocalTime().date();
            // A relative time before today's local date reads as 00:00, and one after it as 23:59.
            // For example, at 23:50, "now+20m" lands tomorrow and gives "23:59".
            const QTime clock = time.date() < today   ? QTime(0, 0)
                                : time.date() > today ? QTime(23, 59)
                                                      : time.time();
            return fv::stringValue(clock.toString(u"HH:mm"_s));
        }
        if (object.size() == 1 && object.contains("$key"_L1)) {
            // Any error from expandPath is passed through as it is.
            const auto key = expandPath(object.value("$key"_L1).toString(), now, error);
            if (!key)
                return std::nullopt;
            return fv::stringValue(*key);
        }
        if (object.size() == 1 && object.contains("$timestamp"_L1)) {
            const auto micros = relativeTime(object.value("$timestamp"_L1).toString(), now);
            if (!micros) {
                error = u"invalid timestamp \"%1\""_s.arg(object.value("$timestamp"_L1).toString());
                return std::nullopt;
            }
            return fv::timestampValue(*micros);
        }
        QJsonObject fields;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            auto value = toValue(it.value(), now, error, depth + 1);
            if (!value)
                return std::nullopt;
            fields.insert(it.key(), *value);
        }
        // Like arrays, an empty map has no "fields" key.
        return QJsonObject{
            {u"mapValue"_s, fields.isEmpty() ? QJsonObject() : QJsonObject{{u"fields"_s, fields}}}};
    }
    default:
        // Only an undefined QJsonValue reaches this point.
        error = u"unsupported JSON value"_s;
        return std::nullopt;
    }
}

QJsonValue fromValue(const QJsonObject &value) {
    // A Firestore value is an object whose one key names its kind. An empty object yields an empty
    // key and so ends as null.
    const QString key = value.isEmpty() ? QString() : value.constBegin().key();
    const QJsonValue v = value.value(key);
    if (key == "booleanValue"_L1 || key == "stringValue"_L1)
        return v;
    // Integers arrive as decimal text and leave as JSON numbers.
    if (key == "integerValue"_L1)
        return static_cast<double>(v.toString().toLongLong());
    if (key == "doubleValue"_L1) {
        const double d = v.toDouble();
        // A whole double, or one kept as text, is wrapped in $double so that toValue reads it back
        // as a double rather than an integer. For example, 12.0 gives {"$double": 12}, while 2.5
        // gives 2.5.
        if (v.isString() || std::trunc(d) == d)
            return QJsonObject{{u"$double"_s, v}};
        return d;
    }
    if (key == "timestampValue"_L1)
        return QJsonObject{{u"$timestamp"_s, v}};
    if (key == "arrayValue"_L1) {
        QJsonArray out;
        for (const auto &element : v.toObject().value("values"_L1).toArray())
            out.append(fromValue(element.toObject()));
        return out;
    }
    if (key == "mapValue"_L1)
        return fromFields(v.toObject().value("fields"_L1).toObject());
    // Kinds with no plain form keep their value under the kind name with "$" in front, for example
    // {"$bytesValue": ...}.
    if (key == "referenceValue"_L1 || key == "bytesValue"_L1 || key == "geoPointValue"_L1)
        return QJsonObject{{u"$"_s + key, v}};
    // nullValue and any unknown kind end here as null.
    return QJsonValue::Null;
}

} // namespace

std::optional<QJsonObject> toFields(const QJsonObject &plain, const QDateTime &now,
                                    QString &error) {
    QJsonObject fields;
    for (auto it = plain.constBegin(); it != plain.constEnd(); ++it) {
        // Each field starts at depth 0, and its nested values count up towards fv::maxDepth.
        auto value = toValue(it.value(), now, error, 0);
        if (!value)
            return std::nullopt;
        fields.insert(it.key(), *value);
    }
    // The same checks as a request: names, nesting, arrays in arrays.
    return fv::normalizeFields(fields, error);
}

QJsonObject fromFields(const QJsonObject &fields) {
    QJsonObject plain;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        plain.insert(it.key(), fromValue(it.value().toObject()));
    return plain;
}

QString dayKey(const QDate &date) {
    return date.toString(u"dd_MM_yyyy"_s);
}

QString monthKey(const QDate &date) {
    return u"%1_%2"_s.arg(date.month()).arg(date.year());
}

std::optional<QString> expandPath(const QString &path, const QDateTime &now, QString &error) {
    // Anything that starts like a placeholder is read as one, so a misspelt one is an error
    // rather than a document id with braces.
    static const QRegularExpression placeholder(u"\\{(today|month|previousMonth)([^}]*)\\}"_s);
    static const QRegularExpression offsetPattern(u"^([+-])(\\d{1,4})$"_s);
    const QDate today = now.toLocalTime().date();
    QString expanded;
    qsizetype done = 0;
    // Text between matches is copied as it stands. Only matched placeholders are replaced, so a
    // brace followed by another name stays literal text.
    for (auto it = placeholder.globalMatch(path); it.hasNext();) {
        const auto match = it.next();
        expanded += path.mid(done, match.capturedStart() - done);
        done = match.capturedEnd();
        const QString name = match.captured(1);
        const QString rest = match.captured(2);
        // {previousMonth} takes no offset, so a form like {previousMonth-1} is refused below.
        if (name == "previousMonth"_L1 && rest.isEmpty()) {
            expanded += monthKey(today.addMonths(-1));
            continue;
        }
        const auto offset = offsetPattern.match(rest);
        // The rest must be a sign and one to four digits. "{today+1}" passes, while "{today1}" and
        // "{month+x}" fail.
        if (name == "previousMonth"_L1 || (!rest.isEmpty() && !offset.hasMatch())) {
            error = u"unknown placeholder \"%1\" in \"%2\""_s.arg(match.captured(0), path);
            return std::nullopt;
        }
        // For example, with now on 7 March 2025, "{month-2}" gives monthKey of 7 January 2025,
        // which is "1_2025", and "{today+1}" gives "08_03_2025".
        const int amount =
            rest.isEmpty() ? 0
                           : offset.captured(2).toInt() * (offset.captured(1) == "-"_L1 ? -1 : 1);
        expanded +=
            name == "today"_L1 ? dayKey(today.addDays(amount)) : monthKey(today.addMonths(amount));
    }
    // Copies the tail after the last placeholder, or the whole path when there is none.
    expanded += path.mid(done);
    return expanded;
}

} // namespace tavrix::local_services::plain_json
