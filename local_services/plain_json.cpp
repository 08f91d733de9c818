#include "plain_json.h"

#include "firestore_value.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

namespace tavrix::local_services::plain_json {

namespace {

std::optional<qint64> relativeTime(const QString &text, const QDateTime &now) {
    static const QRegularExpression nowPattern(u"^now(?:([+-])(\\d+)([dhm]))?$"_s);
    static const QRegularExpression todayPattern(u"^today(?:([+-])(\\d+)d)? (\\d{2}):(\\d{2})$"_s);
    if (const auto match = nowPattern.match(text); match.hasMatch()) {
        qint64 seconds = 0;
        if (match.hasCaptured(2)) {
            const qint64 amount = match.captured(2).toLongLong();
            const QString unit = match.captured(3);
            seconds = amount * (unit == "d"_L1 ? 86400 : unit == "h"_L1 ? 3600 : 60);
            if (match.captured(1) == "-"_L1)
                seconds = -seconds;
        }
        return now.addSecs(seconds).toMSecsSinceEpoch() * 1000;
    }
    if (const auto match = todayPattern.match(text); match.hasMatch()) {
        QDate date = now.toLocalTime().date();
        if (match.hasCaptured(2)) {
            const int days = match.captured(2).toInt();
            date = date.addDays(match.captured(1) == "-"_L1 ? -days : days);
        }
        const QTime time(match.captured(3).toInt(), match.captured(4).toInt());
        if (!time.isValid())
            return std::nullopt;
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
        return QJsonObject{{u"arrayValue"_s,
                            values.isEmpty() ? QJsonObject() : QJsonObject{{u"values"_s, values}}}};
    }
    case QJsonValue::Object: {
        const QJsonObject object = plain.toObject();
        if (object.size() == 1 && object.contains("$double"_L1))
            return QJsonObject{{u"doubleValue"_s, object.value("$double"_L1).toDouble()}};
        if (object.size() == 1 && object.contains("$clock"_L1)) {
            const auto micros = relativeTime(object.value("$clock"_L1).toString(), now);
            if (!micros) {
                error = u"invalid clock time \"%1\""_s.arg(object.value("$clock"_L1).toString());
                return std::nullopt;
            }
            const QDateTime time = QDateTime::fromMSecsSinceEpoch(*micros / 1000);
            // A relative time that falls on another day stays within today.
            const QDate today = now.toLocalTime().date();
            const QTime clock = time.date() < today   ? QTime(0, 0)
                                : time.date() > today ? QTime(23, 59)
                                                      : time.time();
            return fv::stringValue(clock.toString(u"HH:mm"_s));
        }
        if (object.size() == 1 && object.contains("$key"_L1))
            return fv::stringValue(expandPath(object.value("$key"_L1).toString(), now));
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
        return QJsonObject{
            {u"mapValue"_s, fields.isEmpty() ? QJsonObject() : QJsonObject{{u"fields"_s, fields}}}};
    }
    default:
        error = u"unsupported JSON value"_s;
        return std::nullopt;
    }
}

QJsonValue fromValue(const QJsonObject &value) {
    const QString key = value.isEmpty() ? QString() : value.constBegin().key();
    const QJsonValue v = value.value(key);
    if (key == "booleanValue"_L1 || key == "stringValue"_L1)
        return v;
    if (key == "integerValue"_L1)
        return static_cast<double>(v.toString().toLongLong());
    if (key == "doubleValue"_L1) {
        const double d = v.toDouble();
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
    if (key == "referenceValue"_L1 || key == "bytesValue"_L1 || key == "geoPointValue"_L1)
        return QJsonObject{{u"$"_s + key, v}};
    return QJsonValue::Null;
}

} // namespace

std::optional<QJsonObject> toFields(const QJsonObject &plain, const QDateTime &now,
                                    QString &error) {
    QJsonObject fields;
    for (auto it = plain.constBegin(); it != plain.constEnd(); ++it) {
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

QString expandPath(const QString &path, const QDateTime &now) {
    const QDate today = now.toLocalTime().date();
    QString expanded = path;
    expanded.replace(u"{today}"_s, dayKey(today));
    expanded.replace(u"{month}"_s, monthKey(today));
    expanded.replace(u"{previousMonth}"_s, monthKey(today.addMonths(-1)));
    return expanded;
}

} // namespace tavrix::local_services::plain_json
