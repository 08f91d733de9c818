#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <type_traits>

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/common_algorithms/number_formats.h"
#include "core/errors/result.h"
#include "core/json/date_time.h"
#include "core/json/json_access.h"

/// How a value of type T is read from and written to JSON and database documents. Specialised
/// below for texts, flags, integers, reals, free-form objects, lists, optional values and
/// enumerations, and in json_record.h for records. `read` receives the value under a key, which
/// may be absent; a non-optional type fails on an absent value.
template <typename T>
struct JsonCodec;

/// An error of a read, naming what was expected and what was found.
[[nodiscard]] AppError jsonTypeError(QStringView expected, JsonKind found);
/// The same error with the place it happened in front ("AdminModel.name: ...").
[[nodiscard]] AppError jsonErrorAt(QStringView where, const AppError &error);

template <>
struct JsonCodec<QString> {
    template <typename V>
    static Result<QString> read(const V &value) {
        if (JsonAccess<V>::kind(value) != JsonKind::Text)
            return jsonTypeError(u"text", JsonAccess<V>::kind(value));
        return JsonAccess<V>::toText(value);
    }
    static QJsonValue toJson(const QString &value) { return value; }
    static tavrix::platform::DocumentValue toDocument(const QString &value) { return value; }
};

template <>
struct JsonCodec<bool> {
    template <typename V>
    static Result<bool> read(const V &value) {
        if (JsonAccess<V>::kind(value) != JsonKind::Flag)
            return jsonTypeError(u"a flag", JsonAccess<V>::kind(value));
        return JsonAccess<V>::toFlag(value);
    }
    static QJsonValue toJson(bool value) { return value; }
    static tavrix::platform::DocumentValue toDocument(bool value) { return value; }
};

/// Integers accept any number and keep its integer part, truncated toward zero.
template <>
struct JsonCodec<qint64> {
    template <typename V>
    static Result<qint64> read(const V &value) {
        if (JsonAccess<V>::kind(value) != JsonKind::Number)
            return jsonTypeError(u"a number", JsonAccess<V>::kind(value));
        if (const auto exact = JsonAccess<V>::toExactInteger(value))
            return *exact;
        const double real = std::trunc(JsonAccess<V>::toReal(value));
        // 2^63 is exactly representable; anything at or beyond it has no integer part we keep.
        if (!std::isfinite(real) || real >= 9223372036854775808.0 || real < -9223372036854775808.0)
            return AppError::badData(QStringLiteral("number out of the integer range"));
        return static_cast<qint64>(real);
    }
    static QJsonValue toJson(qint64 value) { return value; }
    static tavrix::platform::DocumentValue toDocument(qint64 value) { return value; }
};

template <>
struct JsonCodec<double> {
    template <typename V>
    static Result<double> read(const V &value) {
        if (JsonAccess<V>::kind(value) != JsonKind::Number)
            return jsonTypeError(u"a number", JsonAccess<V>::kind(value));
        // A stored document can hold NaN or an infinity; no amount, share or place is one.
        const double real = JsonAccess<V>::toReal(value);
        if (!std::isfinite(real))
            return AppError::badData(QStringLiteral("number not finite"));
        return real;
    }
    static QJsonValue toJson(double value) { return value; }
    static tavrix::platform::DocumentValue toDocument(double value) { return value; }
};

/// A free-form object the application holds as it is (details, locations, news posts...).
template <>
struct JsonCodec<QJsonObject> {
    template <typename V>
    static Result<QJsonObject> read(const V &value) {
        if (JsonAccess<V>::kind(value) != JsonKind::Object)
            return jsonTypeError(u"an object", JsonAccess<V>::kind(value));
        return JsonAccess<V>::toJsonObject(JsonAccess<V>::toObject(value));
    }
    static QJsonValue toJson(const QJsonObject &value) { return value; }
    static tavrix::platform::DocumentValue toDocument(const QJsonObject &value) {
        return documentDataFromJson(value);
    }
};

template <typename T>
struct JsonCodec<QList<T>> {
    template <typename V>
    static Result<QList<T>> read(const V &value) {
        if (JsonAccess<V>::kind(value) != JsonKind::List)
            return jsonTypeError(u"a list", JsonAccess<V>::kind(value));
        const auto elements = JsonAccess<V>::toList(value);
        QList<T> list;
        list.reserve(elements.size());
        qsizetype index = 0;
        for (const auto &element : elements) {
            auto item = JsonCodec<T>::read(V(element));
            if (!item)
                return jsonErrorAt(QStringLiteral("[%1]").arg(index), item.error());
            list.append(std::move(item).value());
            ++index;
        }
        return list;
    }
    static QJsonValue toJson(const QList<T> &list) {
        QJsonArray array;
        for (const T &item : list)
            array.append(JsonCodec<T>::toJson(item));
        return array;
    }
    static tavrix::platform::DocumentValue toDocument(const QList<T> &list) {
        tavrix::platform::DocumentArray array;
        array.reserve(list.size());
        for (const T &item : list)
            array.append(JsonCodec<T>::toDocument(item));
        return array;
    }
};

template <typename T>
struct JsonCodec<std::optional<T>> {
    template <typename V>
    static Result<std::optional<T>> read(const V &value) {
        if (JsonAccess<V>::kind(value) == JsonKind::Absent)
            return std::optional<T>{};
        auto item = JsonCodec<T>::read(value);
        if (!item)
            return item.error();
        return std::optional<T>{std::move(item).value()};
    }
    static QJsonValue toJson(const std::optional<T> &value) {
        return value ? JsonCodec<T>::toJson(*value) : QJsonValue(QJsonValue::Null);
    }
    static tavrix::platform::DocumentValue toDocument(const std::optional<T> &value) {
        return value ? JsonCodec<T>::toDocument(*value) : tavrix::platform::DocumentValue();
    }
};

/// An enumeration stored by the names of its values. It declares, beside itself,
///   constexpr auto jsonEnumNames(E) { return std::array{u"card"_sv, ...}; } (value order)
///   constexpr QStringView jsonEnumTypeName(E) { return u"ProductSalePaymentType"; }
template <typename E>
concept JsonEnum = std::is_enum_v<E> && requires(E e) {
    jsonEnumNames(e);
    { jsonEnumTypeName(e) } -> std::convertible_to<QStringView>;
};

template <JsonEnum E>
[[nodiscard]] QStringView jsonEnumName(E value) {
    const auto names = jsonEnumNames(E{});
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? QStringView(names[index]) : QStringView();
}

template <JsonEnum E>
[[nodiscard]] std::optional<E> jsonEnumFromName(QStringView name) {
    const auto names = jsonEnumNames(E{});
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (QStringView(names[i]) == name)
            return static_cast<E>(i);
    }
    return std::nullopt;
}

template <JsonEnum E>
struct JsonCodec<E> {
    template <typename V>
    static Result<E> read(const V &value) {
        if (JsonAccess<V>::kind(value) != JsonKind::Text)
            return jsonTypeError(u"a name", JsonAccess<V>::kind(value));
        const QString name = JsonAccess<V>::toText(value);
        if (const auto parsed = jsonEnumFromName<E>(name))
            return *parsed;
        return AppError::badData(
            QStringLiteral("\"%1\" is not a %2").arg(name, jsonEnumTypeName(E{}).toString()));
    }
    static QJsonValue toJson(E value) { return jsonEnumName(value).toString(); }
    static tavrix::platform::DocumentValue toDocument(E value) {
        return jsonEnumName(value).toString();
    }
};

template <typename T>
inline constexpr bool isStdOptional = false;
template <typename T>
inline constexpr bool isStdOptional<std::optional<T>> = true;
template <typename T>
inline constexpr bool isQList = false;
template <typename T>
inline constexpr bool isQList<QList<T>> = true;

[[nodiscard]] QString jsonValueText(const QJsonValue &value);
[[nodiscard]] size_t jsonValueHash(const QJsonObject &value, size_t seed);
