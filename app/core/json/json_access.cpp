/*
 * Converts between document values and Qt JSON in both directions, recursing into arrays and maps.
 * `toJson` flattens kinds JSON lacks: a timestamp becomes an object with `_seconds` and
 * `_nanoseconds`, bytes become base64 text, a reference becomes its path, and a geo point becomes
 * a latitude/longitude object. `documentValueFromJson` turns these back only into plain maps and
 * strings, so these kinds do not come back unchanged.
 */
#include "core/json/json_access.h"

#include <QMetaType>
#include <QVariant>

using namespace Qt::StringLiterals;
using tavrix::platform::DocumentArray;
using tavrix::platform::DocumentData;
using tavrix::platform::DocumentValue;

QJsonValue JsonAccess<DocumentValue>::toJson(const DocumentValue &value) {
    switch (value.kind()) {
    case DocumentValue::Kind::Boolean:
        return value.toBool();
    case DocumentValue::Kind::Integer:
        return value.toInteger();
    case DocumentValue::Kind::Double:
        return value.toDouble();
    case DocumentValue::Kind::Timestamp: {
        const auto timestamp = value.toTimestamp();
        return QJsonObject{{u"_seconds"_s, timestamp.seconds},
                           {u"_nanoseconds"_s, timestamp.nanoseconds}};
    }
    case DocumentValue::Kind::String:
        return value.toString();
    case DocumentValue::Kind::Bytes:
        return QString::fromLatin1(value.toBytes().toBase64());
    case DocumentValue::Kind::Reference:
        return value.toReference().path;
    case DocumentValue::Kind::GeoPoint: {
        const auto point = value.toGeoPoint();
        return QJsonObject{{u"latitude"_s, point.latitude}, {u"longitude"_s, point.longitude}};
    }
    case DocumentValue::Kind::Array: {
        QJsonArray array;
        for (const DocumentValue &element : value.toArray())
            array.append(toJson(element));
        return array;
    }
    case DocumentValue::Kind::Map:
        return toJsonObject(value.toMap());
    // Every other kind, including null, becomes JSON null.
    default:
        return QJsonValue::Null;
    }
}

QJsonObject JsonAccess<DocumentValue>::toJsonObject(const DocumentData &object) {
    QJsonObject json;
    for (auto it = object.cbegin(); it != object.cend(); ++it)
        json.insert(it.key(), toJson(it.value()));
    return json;
}

DocumentValue documentValueFromJson(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        // A JSON number whose variant is a qint64 stays an integer, so 3 reads as Integer and 3.5
        // as Double.
        if (value.toVariant().typeId() == QMetaType::LongLong)
            return value.toInteger();
        return value.toDouble();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        DocumentArray array;
        const QJsonArray elements = value.toArray();
        // Reserving the full size avoids regrowing the array for large lists.
        array.reserve(elements.size());
        for (const QJsonValue &element : elements)
            array.append(documentValueFromJson(element));
        return array;
    }
    case QJsonValue::Object:
        return documentDataFromJson(value.toObject());
    default:
        // Null, undefined and any other JSON type become the document value built from nullptr.
        return nullptr;
    }
}

DocumentData documentDataFromJson(const QJsonObject &object) {
    DocumentData data;
    // Each JSON key becomes one document field, with nested objects converted recursively.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        data.insert(it.key(), documentValueFromJson(it.value()));
    return data;
}
