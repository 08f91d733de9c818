#pragma once

#include <limits>
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include "tavrix/platform/document_value.h"

/// What a value read by the JSON layer is, whether it came from a JSON document or from a
/// database document. Records are read the same way from both.
enum class JsonKind { Absent, Flag, Number, Text, List, Object, Timestamp, Other };

/// Uniform read access to the two sources of records: `QJsonValue` (backend replies, JSON
/// text) and `DocumentValue` (documents of the database, which also hold timestamps).
template <typename V>
struct JsonAccess;

template <>
struct JsonAccess<QJsonValue> {
    using Object = QJsonObject;

    [[nodiscard]] static JsonKind kind(const QJsonValue &value) {
        switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return JsonKind::Absent;
        case QJsonValue::Bool:
            return JsonKind::Flag;
        case QJsonValue::Double:
            return JsonKind::Number;
        case QJsonValue::String:
            return JsonKind::Text;
        case QJsonValue::Array:
            return JsonKind::List;
        case QJsonValue::Object:
            return JsonKind::Object;
        }
        return JsonKind::Other;
    }
    [[nodiscard]] static bool toFlag(const QJsonValue &value) { return value.toBool(); }
    [[nodiscard]] static double toReal(const QJsonValue &value) { return value.toDouble(); }
    /// The number itself when it is stored as a whole number, else absent.
    [[nodiscard]] static std::optional<qint64> toExactInteger(const QJsonValue &value) {
        constexpr qint64 marker = std::numeric_limits<qint64>::min();
        const qint64 integer = value.toInteger(marker);
        if (integer == marker)
            return std::nullopt;
        return integer;
    }
    [[nodiscard]] static QString toText(const QJsonValue &value) { return value.toString(); }
    [[nodiscard]] static tavrix::platform::Timestamp toTimestamp(const QJsonValue &) { return {}; }
    [[nodiscard]] static QJsonArray toList(const QJsonValue &value) { return value.toArray(); }
    [[nodiscard]] static QJsonObject toObject(const QJsonValue &value) { return value.toObject(); }
    [[nodiscard]] static QJsonValue member(const QJsonObject &object, const QString &key) {
        return object.value(key);
    }
    [[nodiscard]] static bool contains(const QJsonObject &object, const QString &key) {
        return object.contains(key);
    }
    [[nodiscard]] static QJsonValue toJson(const QJsonValue &value) { return value; }
    [[nodiscard]] static QJsonObject toJsonObject(const QJsonObject &object) { return object; }
};

template <>
struct JsonAccess<tavrix::platform::DocumentValue> {
    using Value = tavrix::platform::DocumentValue;
    using Object = tavrix::platform::DocumentData;

    [[nodiscard]] static JsonKind kind(const Value &value) {
        switch (value.kind()) {
        case Value::Kind::Null:
            return JsonKind::Absent;
        case Value::Kind::Boolean:
            return JsonKind::Flag;
        case Value::Kind::Integer:
        case Value::Kind::Double:
            return JsonKind::Number;
        case Value::Kind::String:
            return JsonKind::Text;
        case Value::Kind::Array:
            return JsonKind::List;
        case Value::Kind::Map:
            return JsonKind::Object;
        case Value::Kind::Timestamp:
            return JsonKind::Timestamp;
        default:
            return JsonKind::Other;
        }
    }
    [[nodiscard]] static bool toFlag(const Value &value) { return value.toBool(); }
    [[nodiscard]] static double toReal(const Value &value) {
        return value.kind() == Value::Kind::Integer ? static_cast<double>(value.toInteger())
                                                    : value.toDouble();
    }
    [[nodiscard]] static std::optional<qint64> toExactInteger(const Value &value) {
        if (value.kind() != Value::Kind::Integer)
            return std::nullopt;
        return value.toInteger();
    }
    [[nodiscard]] static QString toText(const Value &value) { return value.toString(); }
    [[nodiscard]] static tavrix::platform::Timestamp toTimestamp(const Value &value) {
        return value.toTimestamp();
    }
    [[nodiscard]] static tavrix::platform::DocumentArray toList(const Value &value) {
        return value.toArray();
    }
    [[nodiscard]] static Object toObject(const Value &value) { return value.toMap(); }
    [[nodiscard]] static Value member(const Object &object, const QString &key) {
        return object.value(key);
    }
    [[nodiscard]] static bool contains(const Object &object, const QString &key) {
        return object.contains(key);
    }
    /// Free-form values (lists of objects the application holds as they are) become JSON:
    /// a timestamp turns into the backend's {"_seconds", "_nanoseconds"} form, which the
    /// timestamp converter reads back; a reference into its path, bytes into Base64 text.
    [[nodiscard]] static QJsonValue toJson(const Value &value);
    [[nodiscard]] static QJsonObject toJsonObject(const Object &object);
};

/// The reverse of `JsonAccess<DocumentValue>::toJson`, for records written to the database:
/// whole numbers become integers, other numbers doubles.
[[nodiscard]] tavrix::platform::DocumentValue documentValueFromJson(const QJsonValue &value);
[[nodiscard]] tavrix::platform::DocumentData documentDataFromJson(const QJsonObject &object);
