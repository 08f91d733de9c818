#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>

#include <QDebug>
#include <QJsonObject>
#include <QString>

#include "core/json/json_codecs.h"

/// One field of a record: its JSON key, the member that holds it, the codec that reads and writes
/// it, and, for a field that takes a value when the key is missing or null, that value.
template <typename R, typename M, typename C>
struct JsonFieldSpec {
    using Record = R;
    using Member = M;
    using Codec = C;
    QString key;
    M R::*member;
    std::optional<M> fallback;
    /// The field's name in the text form, where it differs from its key.
    QString name = key;

    [[nodiscard]] JsonFieldSpec named(QString fieldName) const {
        JsonFieldSpec renamed = *this;
        renamed.name = std::move(fieldName);
        return renamed;
    }
};

/// A field read and written with the default codec of its type (or the codec `C` given first:
/// `jsonField<TimestampOrNullConverter>(u"date_of_birth"_s, &AdminModel::date_of_birth)`).
template <typename C = void, typename R, typename M>
[[nodiscard]] auto jsonField(QString key, M R::*member) {
    using Codec = std::conditional_t<std::is_void_v<C>, JsonCodec<M>, C>;
    return JsonFieldSpec<R, M, Codec>{key, member, std::nullopt, key};
}

/// A field that holds `fallback` when its key is missing or null.
template <typename C = void, typename R, typename M>
[[nodiscard]] auto jsonField(QString key, M R::*member, std::type_identity_t<M> fallback) {
    using Codec = std::conditional_t<std::is_void_v<C>, JsonCodec<M>, C>;
    return JsonFieldSpec<R, M, Codec>{key, member, std::move(fallback), key};
}

/// A record of the data model: a plain value type that names itself (`jsonName`) and lists its
/// fields in declaration order (`jsonFields()`, a tuple of `jsonField`s). From that list it gets
/// its readers, writers, hash and text form; equality is its defaulted `operator==`.
template <typename R>
concept JsonRecord = requires {
    { R::jsonName } -> std::convertible_to<QStringView>;
    R::jsonFields();
};

template <typename R>
[[nodiscard]] const auto &jsonFieldsOf() {
    static const auto fields = R::jsonFields();
    return fields;
}

template <typename V, typename R, typename Field>
bool readJsonField(R &record, const typename JsonAccess<V>::Object &object, const Field &field,
                   std::optional<AppError> &failure) {
    const V value = JsonAccess<V>::member(object, field.key);
    if (field.fallback && JsonAccess<V>::kind(value) == JsonKind::Absent) {
        record.*(field.member) = *field.fallback;
        return true;
    }
    auto result = Field::Codec::read(value);
    if (!result) {
        failure = jsonErrorAt(field.key, result.error());
        return false;
    }
    record.*(field.member) = std::move(result).value();
    return true;
}

/// Reads every field of R from a JSON object (V = QJsonValue) or a document (V = DocumentValue).
/// A missing key and a null are the same; the first field that fails fails the whole read.
template <JsonRecord R, typename V>
[[nodiscard]] Result<R> readJsonRecordFrom(const typename JsonAccess<V>::Object &object) {
    R record{};
    std::optional<AppError> failure;
    std::apply(
        [&](const auto &...field) { (readJsonField<V>(record, object, field, failure) && ...); },
        jsonFieldsOf<R>());
    if (failure)
        return *failure;
    return record;
}

template <JsonRecord R>
[[nodiscard]] Result<R> readJsonRecord(const QJsonObject &object) {
    auto record = readJsonRecordFrom<R, QJsonValue>(object);
    if (!record)
        return jsonErrorAt(R::jsonName, record.error());
    return record;
}

template <JsonRecord R>
[[nodiscard]] Result<R> readDocumentRecord(const tavrix::platform::DocumentData &data) {
    auto record = readJsonRecordFrom<R, tavrix::platform::DocumentValue>(data);
    if (!record)
        return jsonErrorAt(R::jsonName, record.error());
    return record;
}

/// Every field under its key, absent values as null.
template <JsonRecord R>
[[nodiscard]] QJsonObject writeJsonRecord(const R &record) {
    QJsonObject object;
    std::apply(
        [&](const auto &...field) {
            (object.insert(field.key,
                           std::decay_t<decltype(field)>::Codec::toJson(record.*(field.member))),
             ...);
        },
        jsonFieldsOf<R>());
    return object;
}

/// The same for the database: dates become timestamps, integers stay integers.
template <JsonRecord R>
[[nodiscard]] tavrix::platform::DocumentData writeDocumentRecord(const R &record) {
    tavrix::platform::DocumentData data;
    std::apply(
        [&](const auto &...field) {
            (data.insert(field.key,
                         std::decay_t<decltype(field)>::Codec::toDocument(record.*(field.member))),
             ...);
        },
        jsonFieldsOf<R>());
    return data;
}

template <JsonRecord R>
struct JsonCodec<R> {
    template <typename V>
    static Result<R> read(const V &value) {
        if (JsonAccess<V>::kind(value) != JsonKind::Object)
            return jsonTypeError(u"an object", JsonAccess<V>::kind(value));
        return readJsonRecordFrom<R, V>(JsonAccess<V>::toObject(value));
    }
    static QJsonValue toJson(const R &record) { return writeJsonRecord(record); }
    static tavrix::platform::DocumentValue toDocument(const R &record) {
        return writeDocumentRecord(record);
    }
};

/// A hash that agrees with the records' equality: lists by their elements in order, free-form
/// objects by content, date-times by instant and UTC flag, records by type and fields.
template <typename T>
[[nodiscard]] size_t jsonHash(const T &value, size_t seed = 0) {
    if constexpr (isStdOptional<T>) {
        return value ? jsonHash(*value, qHashMulti(seed, true)) : qHashMulti(seed, false);
    } else if constexpr (isQList<T>) {
        seed = qHashMulti(seed, value.size());
        for (const auto &item : value)
            seed = qHashMulti(seed, jsonHash(item));
        return seed;
    } else if constexpr (JsonRecord<T>) {
        seed = qHash(QStringView(T::jsonName), seed);
        std::apply(
            [&](const auto &...field) {
                ((seed = qHashMulti(seed, jsonHash(value.*(field.member)))), ...);
            },
            jsonFieldsOf<T>());
        return seed;
    } else if constexpr (std::is_enum_v<T>) {
        return qHash(static_cast<int>(value), seed);
    } else if constexpr (std::is_same_v<T, QJsonObject>) {
        return jsonValueHash(value, seed);
    } else {
        return qHash(value, seed);
    }
}

/// The text form: texts as they are, null for an absent value, reals in their shortest form,
/// lists in brackets, objects in braces, enumerations as Type.name and records as
/// Name(field: value, ...).
template <typename T>
[[nodiscard]] QString jsonText(const T &value) {
    if constexpr (isStdOptional<T>) {
        return value ? jsonText(*value) : QStringLiteral("null");
    } else if constexpr (isQList<T>) {
        QStringList items;
        items.reserve(value.size());
        for (const auto &item : value)
            items.append(jsonText(item));
        return u'[' + items.join(QStringLiteral(", ")) + u']';
    } else if constexpr (JsonRecord<T>) {
        QStringList items;
        std::apply(
            [&](const auto &...field) {
                (items.append(field.name + QStringLiteral(": ") + jsonText(value.*(field.member))),
                 ...);
            },
            jsonFieldsOf<T>());
        return QStringView(T::jsonName).toString() + u'(' + items.join(QStringLiteral(", ")) + u')';
    } else if constexpr (JsonEnum<T>) {
        return jsonEnumTypeName(value).toString() + u'.' + jsonEnumName(value).toString();
    } else if constexpr (std::is_same_v<T, QString>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_same_v<T, double>) {
        return plainDecimalText(value);
    } else if constexpr (std::is_integral_v<T>) {
        return QString::number(value);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return value.toString();
    } else {
        return jsonValueText(QJsonValue(value));
    }
}

/// What every record gets from its field list. A record derives from it:
///   struct PaymentHistoryModel : JsonRecordBase<PaymentHistoryModel> { ...fields...
///       static constexpr QStringView jsonName = u"PaymentHistoryModel";
///       static auto jsonFields() { return std::tuple{jsonField(u"type"_s, &...::type), ...}; }
///       bool operator==(const PaymentHistoryModel &) const = default; };
template <typename R>
struct JsonRecordBase {
    [[nodiscard]] static Result<R> fromJson(const QJsonObject &json) {
        return readJsonRecord<R>(json);
    }
    [[nodiscard]] static Result<R> fromDocument(const tavrix::platform::DocumentData &data) {
        return readDocumentRecord<R>(data);
    }
    [[nodiscard]] QJsonObject toJson() const { return writeJsonRecord(self()); }
    [[nodiscard]] tavrix::platform::DocumentData toDocument() const {
        return writeDocumentRecord(self());
    }
    [[nodiscard]] QString toString() const { return jsonText(self()); }

    bool operator==(const JsonRecordBase &) const = default;

private:
    [[nodiscard]] const R &self() const { return static_cast<const R &>(*this); }
};

template <JsonRecord R>
[[nodiscard]] size_t qHash(const R &record, size_t seed = 0) {
    return jsonHash(record, seed);
}

template <JsonRecord R>
QDebug operator<<(QDebug debug, const R &record) {
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << jsonText(record);
    return debug;
}

template <JsonRecord R>
struct std::hash<R> {
    size_t operator()(const R &record) const noexcept { return jsonHash(record); }
};
