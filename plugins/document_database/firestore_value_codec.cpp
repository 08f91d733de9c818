#include "firestore_value_codec.h"

#include <cmath>
#include <limits>

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrix::plugins::firestore {

using platform::DocumentData;
using platform::DocumentValue;
using platform::Outcome;
using platform::PlatformError;
using platform::Timestamp;

namespace {

PlatformError malformed(const QString &what) {
    return PlatformError{u"internal"_s, u"Malformed value in the database's reply: "_s + what, 0};
}

PlatformError invalidArgument(const QString &what) {
    return PlatformError{u"invalid-argument"_s, what, 0};
}

bool isSimpleSegment(const QString &segment) {
    static const QRegularExpression simple(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return simple.match(segment).hasMatch();
}

// Proto3 JSON writes 64-bit integers as text but accepts numbers on input.
std::optional<qint64> readInteger(const QJsonValue &json) {
    if (json.isString()) {
        bool ok = false;
        const qint64 value = json.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }
    if (json.isDouble()) {
        const double value = json.toDouble();
        if (std::trunc(value) == value && std::abs(value) < 9.007199254740992e15)
            return static_cast<qint64>(value);
    }
    return std::nullopt;
}

std::optional<double> readDouble(const QJsonValue &json) {
    if (json.isDouble())
        return json.toDouble();
    if (json.isString()) {
        const QString text = json.toString();
        if (text == u"NaN"_s)
            return std::numeric_limits<double>::quiet_NaN();
        if (text == u"Infinity"_s)
            return std::numeric_limits<double>::infinity();
        if (text == u"-Infinity"_s)
            return -std::numeric_limits<double>::infinity();
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

std::optional<QByteArray> readBytes(const QString &text) {
    // Standard or URL-safe alphabet, padded or not.
    const auto result = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (result)
        return result.decoded;
    const auto urlSafe = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (urlSafe)
        return urlSafe.decoded;
    return std::nullopt;
}

} // namespace

ResourceNames::ResourceNames(QString projectId)
    : m_projectId(std::move(projectId)) {
}

QString ResourceNames::database() const {
    return u"projects/"_s + m_projectId + u"/databases/(default)"_s;
}

QString ResourceNames::documentsRoot() const {
    return database() + u"/documents"_s;
}

std::optional<QStringList> ResourceNames::segments(const QString &path) {
    const QStringList parts = path.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == u"."_s || part == u".."_s)
            return std::nullopt;
    }
    return parts;
}

QString ResourceNames::documentName(const QString &path) const {
    const auto parts = segments(path);
    if (!parts || parts->size() % 2 != 0)
        return {};
    return documentsRoot() + u'/' + parts->join(u'/');
}

QByteArray ResourceNames::encodedName(const QString &name) const {
    // The database part is sent as it stands; document ids are user data.
    const QString root = documentsRoot();
    QByteArray encoded = QUrl::toPercentEncoding(u"projects"_s) + '/' +
                         QUrl::toPercentEncoding(m_projectId) + "/databases/(default)/documents";
    if (name.size() > root.size()) {
        const QStringList parts = name.mid(root.size() + 1).split(u'/');
        for (const QString &part : parts)
            encoded += '/' + QUrl::toPercentEncoding(part);
    }
    return encoded;
}

QByteArray ResourceNames::encodedDocumentName(const QString &path) const {
    const QString name = documentName(path);
    return name.isEmpty() ? QByteArray() : encodedName(name);
}

std::optional<std::pair<QString, QString>>
ResourceNames::collectionParent(const QString &path) const {
    const auto parts = segments(path);
    if (!parts || parts->size() % 2 != 1)
        return std::nullopt;
    QStringList parentParts = *parts;
    const QString collectionId = parentParts.takeLast();
    const QString parent =
        parentParts.isEmpty() ? documentsRoot() : documentsRoot() + u'/' + parentParts.join(u'/');
    return std::make_pair(parent, collectionId);
}

std::optional<QString> ResourceNames::relativePath(const QString &name) {
    static const QRegularExpression prefix(u"^projects/[^/]+/databases/[^/]+/documents/(.+)$"_s);
    const auto match = prefix.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const QString path = match.captured(1);
    const auto parts = segments(path);
    if (!parts || parts->size() % 2 != 0)
        return std::nullopt;
    return path;
}

QString formatTimestamp(Timestamp timestamp) {
    qint64 seconds = timestamp.seconds;
    qint64 nanos = timestamp.nanoseconds;
    if (nanos < 0 || nanos >= 1000000000) {
        seconds += nanos / 1000000000;
        nanos %= 1000000000;
        if (nanos < 0) {
            nanos += 1000000000;
            --seconds;
        }
    }
    const QString base =
        QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(u"yyyy-MM-ddTHH:mm:ss"_s);
    if (nanos == 0)
        return base + u'Z';
    QString fraction = u"%1"_s.arg(nanos, 9, 10, QLatin1Char('0'));
    if (nanos % 1000000 == 0)
        fraction.truncate(3);
    else if (nanos % 1000 == 0)
        fraction.truncate(6);
    return base + u'.' + fraction + u'Z';
}

std::optional<Timestamp> parseTimestamp(const QString &text) {
    static const QRegularExpression pattern(
        u"^(\\d{4})-(\\d{2})-(\\d{2})[Tt](\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?(?:[Zz]|([+-])(\\d{2}):(\\d{2}))$"_s);
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    qint64 seconds = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    if (!match.captured(8).isEmpty()) {
        const qint64 offset = match.captured(9).toInt() * 3600 + match.captured(10).toInt() * 60;
        seconds += match.captured(8) == u"+"_s ? -offset : offset;
    }
    const QString fraction = match.captured(7).leftJustified(9, u'0');
    return Timestamp{seconds, fraction.toInt()};
}

std::optional<QStringList> splitFieldPath(const QString &path) {
    QStringList segments;
    QString current;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (quoted) {
            if (c == u'\\' && i + 1 < path.size()) {
                current += path.at(++i);
            } else if (c == u'`') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == u'`') {
            quoted = true;
            wasQuoted = true;
        } else if (c == u'.') {
            if (current.isEmpty() && !wasQuoted)
                return std::nullopt;
            segments.append(current);
            current.clear();
            wasQuoted = false;
        } else {
            current += c;
        }
    }
    if (quoted || (current.isEmpty() && !wasQuoted))
        return std::nullopt;
    segments.append(current);
    return segments;
}

QString joinFieldPath(const QStringList &segments) {
    QStringList parts;
    for (const QString &segment : segments) {
        if (isSimpleSegment(segment)) {
            parts.append(segment);
        } else {
            QString escaped = segment;
            escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"`"_s, u"\\`"_s);
            parts.append(u'`' + escaped + u'`');
        }
    }
    return parts.join(u'.');
}

Outcome<QJsonObject> encodeValue(const DocumentValue &value, const ResourceNames &names) {
    using Kind = DocumentValue::Kind;
    switch (value.kind()) {
    case Kind::Null:
        return QJsonObject{{u"nullValue"_s, QJsonValue::Null}};
    case Kind::Boolean:
        return QJsonObject{{u"booleanValue"_s, value.toBool()}};
    case Kind::Integer:
        return QJsonObject{{u"integerValue"_s, QString::number(value.toInteger())}};
    case Kind::Double: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return QJsonObject{{u"doubleValue"_s, u"NaN"_s}};
        if (std::isinf(number))
            return QJsonObject{{u"doubleValue"_s, number > 0 ? u"Infinity"_s : u"-Infinity"_s}};
        return QJsonObject{{u"doubleValue"_s, number}};
    }
    case Kind::Timestamp:
        return QJsonObject{{u"timestampValue"_s, formatTimestamp(value.toTimestamp())}};
    case Kind::String:
        return QJsonObject{{u"stringValue"_s, value.toString()}};
    case Kind::Bytes:
        return QJsonObject{{u"bytesValue"_s, QString::fromLatin1(value.toBytes().toBase64())}};
    case Kind::Reference: {
        const QString name = names.documentName(value.toReference().path);
        if (name.isEmpty())
            return invalidArgument(u"Not a document path: "_s + value.toReference().path);
        return QJsonObject{{u"referenceValue"_s, name}};
    }
    case Kind::GeoPoint:
        return QJsonObject{
            {u"geoPointValue"_s, QJsonObject{{u"latitude"_s, value.toGeoPoint().latitude},
                                             {u"longitude"_s, value.toGeoPoint().longitude}}}};
    case Kind::Array: {
        QJsonArray values;
        for (const DocumentValue &element : value.toArray()) {
            if (element.kind() == Kind::Array)
                return invalidArgument(u"An array cannot directly hold another array"_s);
            auto encoded = encodeValue(element, names);
            if (!encoded)
                return encoded.error();
            values.append(*encoded);
        }
        QJsonObject array;
        if (!values.isEmpty())
            array.insert(u"values"_s, values);
        return QJsonObject{{u"arrayValue"_s, array}};
    }
    case Kind::Map: {
        auto fields = encodeFields(value.toMap(), names);
        if (!fields)
            return fields.error();
        QJsonObject map;
        if (!fields->isEmpty())
            map.insert(u"fields"_s, *fields);
        return QJsonObject{{u"mapValue"_s, map}};
    }
    case Kind::ServerTimestamp:
    case Kind::Increment:
    case Kind::DeleteField:
        break;
    }
    return invalidArgument(u"Server-side markers are allowed only as field values of set and "
                           "update, outside arrays"_s);
}

Outcome<QJsonObject> encodeFields(const DocumentData &data, const ResourceNames &names) {
    QJsonObject fields;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        auto encoded = encodeValue(it.value(), names);
        if (!encoded)
            return encoded.error();
        fields.insert(it.key(), *encoded);
    }
    return fields;
}

Outcome<DocumentValue> decodeValue(const QJsonValue &json) {
    if (!json.isObject())
        return malformed(u"a value is not an object"_s);
    const QJsonObject object = json.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        const QJsonValue item = it.value();
        if (key == u"nullValue"_s)
            return DocumentValue(nullptr);
        if (key == u"booleanValue"_s) {
            if (!item.isBool())
                return malformed(u"booleanValue"_s);
            return DocumentValue(item.toBool());
        }
        if (key == u"integerValue"_s) {
            const auto integer = readInteger(item);
            if (!integer)
                return malformed(u"integerValue"_s);
            return DocumentValue(*integer);
        }
        if (key == u"doubleValue"_s) {
            const auto number = readDouble(item);
            if (!number)
                return malformed(u"doubleValue"_s);
            return DocumentValue(*number);
        }
        if (key == u"timestampValue"_s) {
            const auto timestamp = parseTimestamp(item.toString());
            if (!timestamp)
                return malformed(u"timestampValue"_s);
            return DocumentValue(*timestamp);
        }
        if (key == u"stringValue"_s) {
            if (!item.isString())
                return malformed(u"stringValue"_s);
            return DocumentValue(item.toString());
        }
        if (key == u"bytesValue"_s) {
            const auto bytes = item.isString() ? readBytes(item.toString()) : std::nullopt;
            if (!bytes)
                return malformed(u"bytesValue"_s);
            return DocumentValue(*bytes);
        }
        if (key == u"referenceValue"_s) {
            const auto path = ResourceNames::relativePath(item.toString());
            if (!path)
                return malformed(u"referenceValue"_s);
            return DocumentValue(platform::DocumentReferenceValue{*path});
        }
        if (key == u"geoPointValue"_s) {
            if (!item.isObject())
                return malformed(u"geoPointValue"_s);
            const QJsonObject point = item.toObject();
            return DocumentValue(platform::GeoPoint{point.value(u"latitude"_s).toDouble(),
                                                    point.value(u"longitude"_s).toDouble()});
        }
        if (key == u"arrayValue"_s) {
            if (!item.isObject())
                return malformed(u"arrayValue"_s);
            const QJsonValue values = item.toObject().value(u"values"_s);
            if (!values.isUndefined() && !values.isArray())
                return malformed(u"arrayValue.values"_s);
            platform::DocumentArray array;
            for (const QJsonValue &element : values.toArray()) {
                auto decoded = decodeValue(element);
                if (!decoded)
                    return decoded.error();
                array.append(*decoded);
            }
            return DocumentValue(std::move(array));
        }
        if (key == u"mapValue"_s) {
            if (!item.isObject())
                return malformed(u"mapValue"_s);
            auto fields = decodeFields(item.toObject().value(u"fields"_s));
            if (!fields)
                return fields.error();
            return DocumentValue(*fields);
        }
        // Kinds of newer API revisions are skipped, as a tolerant reader should.
    }
    return malformed(u"a value of no known kind"_s);
}

Outcome<DocumentData> decodeFields(const QJsonValue &json) {
    if (json.isUndefined() || json.isNull())
        return DocumentData{};
    if (!json.isObject())
        return malformed(u"fields is not an object"_s);
    DocumentData data;
    const QJsonObject object = json.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        auto decoded = decodeValue(it.value());
        if (!decoded)
            return PlatformError{decoded.error().code,
                                 decoded.error().message + u" (field "_s + it.key() + u')', 0};
        data.insert(it.key(), *decoded);
    }
    return data;
}

Outcome<platform::DocumentSnapshot> decodeDocument(const QJsonValue &json) {
    if (!json.isObject())
        return malformed(u"a document is not an object"_s);
    const QJsonObject object = json.toObject();
    const auto path = ResourceNames::relativePath(object.value(u"name"_s).toString());
    if (!path)
        return malformed(u"a document without a valid name"_s);
    auto fields = decodeFields(object.value(u"fields"_s));
    if (!fields)
        return fields.error();
    platform::DocumentSnapshot snapshot;
    snapshot.path = *path;
    snapshot.id = path->section(u'/', -1);
    snapshot.exists = true;
    snapshot.data = std::move(*fields);
    for (const auto &[key, target] : {std::pair{u"createTime"_s, &snapshot.createTime},
                                      std::pair{u"updateTime"_s, &snapshot.updateTime}}) {
        const QJsonValue time = object.value(key);
        if (time.isUndefined())
            continue;
        const auto parsed = parseTimestamp(time.toString());
        if (!parsed)
            return malformed(key);
        *target = *parsed;
    }
    return snapshot;
}

} // namespace tavrix::plugins::firestore
