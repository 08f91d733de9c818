/*
 * Builds the error messages of failed reads, and the plain text and hash of JSON values, for the
 * codecs declared in json_codecs.h. jsonTypeError names the expected kind and the found one
 * through kindName, and jsonErrorAt puts a place in front of an existing message, so nested reads
 * stack places outermost first, e.g. "Name: items: [2]: expected text, found a number".
 */
#include "core/json/json_codecs.h"

#include <QJsonArray>
#include <QMetaType>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// These phrases fill the "found" part of jsonTypeError; Other, and any value outside the
// enumeration, falls through to the generic phrase.
QString kindName(JsonKind kind) {
    switch (kind) {
    case JsonKind::Absent:
        return u"nothing"_s;
    case JsonKind::Flag:
        return u"a flag"_s;
    case JsonKind::Number:
        return u"a number"_s;
    case JsonKind::Text:
        return u"text"_s;
    case JsonKind::List:
        return u"a list"_s;
    case JsonKind::Object:
        return u"an object"_s;
    case JsonKind::Timestamp:
        return u"a timestamp"_s;
    case JsonKind::Other:
        break;
    }
    return u"another kind of value"_s;
}

} // namespace

AppError jsonTypeError(QStringView expected, JsonKind found) {
    return AppError::badData(u"expected "_s + expected + u", found "_s + kindName(found));
}

// Copies the whole error so that only the message changes and the rest of the error stays as it
// was.
AppError jsonErrorAt(QStringView where, const AppError &error) {
    AppError located = error;
    located.message = where + u": "_s + error.message;
    return located;
}

QString jsonValueText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return u"null"_s;
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double:
        // A number held as an integer prints exactly, e.g. 12 rather than 12.0; every other number
        // goes through plainDecimalText.
        if (value.toVariant().typeId() == QMetaType::LongLong)
            return QString::number(value.toInteger());
        return plainDecimalText(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QStringList items;
        for (const QJsonValue &item : value.toArray())
            items.append(jsonValueText(item));
        return u'[' + items.join(u", "_s) + u']';
    }
    case QJsonValue::Object: {
        QStringList items;
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            items.append(it.key() + u": "_s + jsonValueText(it.value()));
        return u'{' + items.join(u", "_s) + u'}';
    }
    }
    return {};
}

// Hashes by content, so equal objects give equal hashes, as jsonHash needs for records that hold
// free-form objects.
size_t jsonValueHash(const QJsonObject &value, size_t seed) {
    return qHash(value, seed);
}
