/*
 * Converts document values to and from the JSON value form of the database's REST replies.
 * `encodeValue` and `encodeFields` call each other to turn a value or a map into objects keyed by
 * the value's kind, and `decodeValue` and `decodeFields` do the same in the other direction. The
 * helpers handle one piece each: 64-bit integers carried as strings, doubles whose NaN and
 * infinities travel as strings, base64 bytes, timestamps as date-time text, document paths and
 * names, and dotted field paths. Values the caller gives that cannot be encoded fail with
 * "invalid-argument"; reply content that cannot be read fails with "internal".
 */
#include "firestore_rest_value.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace tavrix::platform::firestore_rest {

namespace {

// Used for reply content that cannot be read; the "internal" code keeps these apart from errors in
// the caller's own values.
PlatformError malformed(const QString &what) {
    return PlatformError{u"internal"_s, u"Malformed value in the database's reply: "_s + what, 0};
}

// Used for values the caller passed that have no encoded form.
PlatformError invalidArgument(const QString &what) {
    return PlatformError{u"invalid-argument"_s, what, 0};
}

// Accepts only '0' to '9', unlike QChar::isDigit, which also takes the digits of other scripts.
bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Above 2^53 a JSON number may already have been rounded on its way here.
constexpr double exactIntegerLimit = 9007199254740992.0;

} // namespace

// Takes the string form with an optional leading minus and only ASCII digits, so "+5", " 5" and
// "1e3" fail; "-12" gives -12. A JSON number is taken only when it is whole and below 2^53 in
// size: 3.0 gives 3, 3.5 fails.
std::optional<qint64> readInteger(const QJsonValue &json) {
    if (json.isString()) {
        const QString text = json.toString();
        const qsizetype first = text.startsWith(u'-') ? 1 : 0;
        // Refuses an empty string and a lone "-".
        if (text.size() == first)
            return std::nullopt;
        for (qsizetype i = first; i < text.size(); ++i) {
            if (!isAsciiDigit(text.at(i).unicode()))
                return std::nullopt;
        }
        bool ok = false;
        // The digit check lets twenty-digit text through; toLongLong reports false when it
        // overflows qint64.
        const qint64 value = text.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return value;
    }
    if (json.isDouble()) {
        const double value = json.toDouble();
        if (std::trunc(value) == value && std::abs(value) < exactIntegerLimit)
            return static_cast<qint64>(value);
    }
    return std::nullopt;
}

std::optional<double> readDouble(const QJsonValue &json) {
    if (json.isDouble())
        return json.toDouble();
    if (json.isString()) {
        const QString text = json.toString();
        if (text == "NaN"_L1)
            return std::numeric_limits<double>::quiet_NaN();
        if (text == "Infinity"_L1)
            return std::numeric_limits<double>::infinity();
        if (text == "-Infinity"_L1)
            return -std::numeric_limits<double>::infinity();
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

// Mirrors readDouble. JSON numbers cannot be NaN or infinite, so those go out as the same three
// strings readDouble accepts.
QJsonValue writeDouble(double number) {
    if (std::isnan(number))
        return u"NaN"_s;
    if (std::isinf(number))
        return number > 0 ? u"Infinity"_s : u"-Infinity"_s;
    return number;
}

// Reads both the standard and the URL-safe base64 alphabets by mapping '-' and '_' onto '+' and
// '/', and pads unpadded text: "QQ" becomes "QQ==", one byte.
std::optional<QByteArray> readBytes(const QJsonValue &json) {
    if (!json.isString())
        return std::nullopt;
    QByteArray raw = json.toString().toLatin1();
    raw.replace('-', '+');
    raw.replace('_', '/');
    // Unpadded input of an impossible length (4n + 1) must fail, not decode to fewer bytes.
    while (raw.size() % 4 != 0)
        raw.append('=');
    auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
    // Because of AbortOnBase64DecodingErrors, any character outside the alphabet makes the result
    // false instead of being skipped.
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Takes JSON null or the enum name "NULL_VALUE" as a null.
bool isNullValue(const QJsonValue &json) {
    return json.isNull() || json.toString() == "NULL_VALUE"_L1;
}

std::optional<GeoPoint> readGeoPoint(const QJsonValue &json) {
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject point = json.toObject();
    const QJsonValue latitude = point.value("latitude"_L1);
    const QJsonValue longitude = point.value("longitude"_L1);
    if ((!latitude.isUndefined() && !latitude.isDouble()) ||
        (!longitude.isUndefined() && !longitude.isDouble()))
        return std::nullopt;
    const GeoPoint result{latitude.toDouble(), longitude.toDouble()};
    if (std::abs(result.latitude) > 90 || std::abs(result.longitude) > 180)
        return std::nullopt;
    return result;
}

// Moves whole seconds out of the nanoseconds so that nanoseconds end in [0, 999999999]. For
// example {10, 1500000000} gives {11, 500000000}, and {10, -1} gives {9, 999999999}. Because
// nanoseconds are a qint32, they shift the seconds by at most about two, which fits within the
// margin of 4.
std::optional<Timestamp> normalizedTimestamp(Timestamp timestamp) {
    // Seconds this far out cannot come back into range through the nanoseconds (at most a few
    // seconds either way), and stopping here keeps the sum below from overflowing.
    if (timestamp.seconds < minTimestampSeconds - 4 || timestamp.seconds > maxTimestampSeconds + 4)
        return std::nullopt;
    constexpr qint32 nanosPerSecond = 1'000'000'000;
    qint64 seconds = timestamp.seconds + timestamp.nanoseconds / nanosPerSecond;
    // The C++ % operator keeps the sign of the dividend, so a negative remainder borrows one
    // second.
    qint32 nanos = timestamp.nanoseconds % nanosPerSecond;
    if (nanos < 0) {
        nanos += nanosPerSecond;
        --seconds;
    }
    if (seconds < minTimestampSeconds || seconds > maxTimestampSeconds)
        return std::nullopt;
    return Timestamp{seconds, nanos};
}

// Returns an empty string when the timestamp is out of range, which encodeValue turns into an
// error. The fraction uses 3, 6 or 9 digits, whichever is shortest and exact: 120000000 ns gives
// ".120", 1000 ns ".000001", and 1500 ns ".000001500".
QString formatTimestamp(Timestamp timestamp) {
    const auto normalized = normalizedTimestamp(timestamp);
    if (!normalized)
        return {};
    const qint32 nanos = normalized->nanoseconds;
    const QString base = QDateTime::fromSecsSinceEpoch(normalized->seconds, Qt::UTC)
                             .toString(u"yyyy-MM-ddTHH:mm:ss"_s);
    if (nanos == 0)
        return base + u'Z';
    QString fraction = u"%1"_s.arg(nanos, 9, 10, QLatin1Char('0'));
    if (nanos % 1000000 == 0)
        fraction.truncate(3);
    else if (nanos % 1000 == 0)
        fraction.truncate(6);
    return base + u'.' + fraction + u'Z';
}

// Reads four digits, then two-digit fields separated by '-', 'T' or 't', and ':'. An optional
// fraction of 1 to 9 digits follows, then 'Z', 'z' or a ±HH:MM offset, and then nothing else. The
// offset is subtracted, so a time at +02:00 is 7200 seconds earlier in UTC.
std::optional<Timestamp> parseTimestamp(const QString &text) {
    // By hand rather than by a regular expression: a poll of a day's check-ins reads thousands.
    qsizetype at = 0;
    // Reads exactly `digits` ASCII digits at `at` and moves `at` only on success, so a failed read
    // leaves the position for the next one.
    const auto number = [&text, &at](int digits) -> std::optional<int> {
        if (at + digits > text.size())
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            const char16_t c = text.at(at + i).unicode();
            if (!isAsciiDigit(c))
                return std::nullopt;
            value = value * 10 + (c - u'0');
        }
        at += digits;
        return value;
    };
    // Consumes one character if it is any of `any`; this is how both 'T' and 't' are accepted.
    const auto literal = [&text, &at](QLatin1StringView any) {
        if (at < text.size() && any.contains(text.at(at))) {
            ++at;
            return true;
        }
        return false;
    };
    // The pieces are read in order and checked together below; once one read fails, `at` no longer
    // lines up and the combined check rejects the text.
    const auto year = number(4);
    const bool dash1 = literal("-"_L1);
    const auto month = number(2);
    const bool dash2 = literal("-"_L1);
    const auto day = number(2);
    const bool t = literal("Tt"_L1);
    const auto hour = number(2);
    const bool colon1 = literal(":"_L1);
    const auto minute = number(2);
    const bool colon2 = literal(":"_L1);
    const auto second = number(2);
    if (!year || !dash1 || !month || !dash2 || !day || !t || !hour || !colon1 || !minute ||
        !colon2 || !second)
        return std::nullopt;
    qint32 nanos = 0;
    if (literal("."_L1)) {
        int digits = 0;
        while (at < text.size() && isAsciiDigit(text.at(at).unicode())) {
            // More than nine fraction digits are refused, not rounded.
            if (++digits > 9)
                return std::nullopt;
            nanos = nanos * 10 + (text.at(at++).unicode() - u'0');
        }
        if (digits == 0)
            return std::nullopt;
        // Scales the fraction to nanoseconds: ".5" reads as 5 and ends as 500000000.
        for (; digits < 9; ++digits)
            nanos *= 10;
    }
    qint64 offset = 0;
    if (!literal("Zz"_L1)) {
        if (at >= text.size() || (text.at(at) != u'+' && text.at(at) != u'-'))
            return std::nullopt;
        const qint64 sign = text.at(at++) == u'+' ? 1 : -1;
        const auto hours = number(2);
        const bool colon = literal(":"_L1);
        const auto minutes = number(2);
        if (!hours || !colon || !minutes || *hours > 23 || *minutes > 59)
            return std::nullopt;
        offset = sign * (*hours * 3600 + *minutes * 60);
    }
    if (at != text.size())
        return std::nullopt;
    // QDate and QTime refuse impossible fields such as month 13, hour 24 or second 60, so leap
    // seconds fail here.
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second);
    if (!date.isValid() || !time.isValid() || date.year() < 1)
        return std::nullopt;
    // The offset can carry a date at either end of the calendar out of the stored range
    // (9999-12-31T23:59:59-01:00 is in the year 10000).
    const qint64 seconds = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch() - offset;
    if (seconds < minTimestampSeconds || seconds > maxTimestampSeconds)
        return std::nullopt;
    return Timestamp{seconds, nanos};
}

// Splitting on '/' turns a leading, trailing or doubled slash into an empty part, which is refused
// along with "." and "..".
std::optional<QStringList> pathSegments(const QString &path) {
    const QStringList parts = path.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == "."_L1 || part == ".."_L1)
            return std::nullopt;
    }
    return parts;
}

// Only an even number of segments (collection and id pairs) names a document: "gyms/Demo" gives
// the root + "/gyms/Demo", while "gyms" gives an empty string.
QString documentName(const QString &documentsRoot, const QString &path) {
    const auto parts = pathSegments(path);
    if (!parts || parts->size() % 2 != 0)
        return {};
    return documentsRoot + u'/' + parts->join(u'/');
}

// Builds 20 characters from the 62-letter alphabet, using the system's random generator.
QString newDocumentId() {
    static const QString alphabet =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_s;
    QString id;
    id.reserve(20);
    for (int i = 0; i < 20; ++i)
        id += alphabet.at(QRandomGenerator::system()->bounded(alphabet.size()));
    return id;
}

// The inverse of documentName, with the root read from the name itself:
// "projects/p/databases/d/documents/gyms/Demo" gives "gyms/Demo". The checks `databases <=
// project` and `documents <= database` also catch a segment that is missing (indexOf gives -1) or
// empty.
std::optional<QString> relativeDocumentPath(const QString &name) {
    // "projects/{p}/databases/{d}/documents/{path}", with {p} and {d} single non-empty segments.
    const QStringView view(name);
    const qsizetype project = "projects/"_L1.size();
    if (!view.startsWith("projects/"_L1))
        return std::nullopt;
    const qsizetype databases = view.indexOf("/databases/"_L1, project);
    if (databases <= project || view.sliced(project, databases - project).contains(u'/'))
        return std::nullopt;
    const qsizetype database = databases + "/databases/"_L1.size();
    const qsizetype documents = view.indexOf("/documents/"_L1, database);
    if (documents <= database || view.sliced(database, documents - database).contains(u'/'))
        return std::nullopt;
    // Everything after the first "/documents/" is the path, and it must name a document, as in
    // documentName.
    const QString path = name.sliced(documents + "/documents/"_L1.size());
    if (path.isEmpty())
        return std::nullopt;
    const auto parts = pathSegments(path);
    if (!parts || parts->size() % 2 != 0)
        return std::nullopt;
    return path;
}

// True for an ASCII letter or underscore followed by letters, digits or underscores; only such
// names may stand in a field path without backquotes.
bool isSimpleFieldName(const QString &segment) {
    if (segment.isEmpty() || isAsciiDigit(segment.front().unicode()))
        return false;
    return std::all_of(segment.cbegin(), segment.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return isAsciiDigit(u) || u == u'_' || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    });
}

// Splits a dotted field path. Inside backquotes a backslash takes the next character literally, so
// "a.`b.c`" gives ["a", "b.c"]. Under Strict, a backquote may only enclose a whole segment, and
// unquoted segments must be simple names: "a.1b" is refused, while the lenient syntax gives ["a",
// "1b"] and reads "a`b`c" as "abc". An empty segment is allowed only when quoted, so "a..b" fails.
std::optional<QStringList> splitFieldPath(const QString &path, FieldPathSyntax syntax) {
    const bool strict = syntax == FieldPathSyntax::Strict;
    QStringList segments;
    QString current;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (quoted) {
            // A backslash at the very end has nothing to escape, so the path fails.
            if (c == u'\\') {
                if (i + 1 >= path.size())
                    return std::nullopt;
                current += path.at(++i);
            } else if (c == u'`') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == u'`') {
            // The strict syntax quotes whole segments only.
            if (strict && (!current.isEmpty() || wasQuoted))
                return std::nullopt;
            quoted = true;
            wasQuoted = true;
        } else if (c == u'.') {
            if (current.isEmpty() && !wasQuoted)
                return std::nullopt;
            if (strict && !wasQuoted && !isSimpleFieldName(current))
                return std::nullopt;
            segments.append(current);
            current.clear();
            wasQuoted = false;
        } else {
            if (strict && wasQuoted)
                return std::nullopt;
            current += c;
        }
    }
    // An unclosed backquote, a trailing dot or an empty path fails here.
    if (quoted || (current.isEmpty() && !wasQuoted))
        return std::nullopt;
    if (strict && !wasQuoted && !isSimpleFieldName(current))
        return std::nullopt;
    segments.append(current);
    return segments;
}

// The inverse of the Strict splitFieldPath: simple names stay as they are, and the others are
// backquoted with escapes, so "b.c" becomes "`b.c`" and splits back to the same segments.
QString joinFieldPath(const QStringList &segments) {
    QStringList parts;
    for (const QString &segment : segments) {
        if (isSimpleFieldName(segment)) {
            parts.append(segment);
        } else {
            QString escaped = segment;
            // Backslashes are escaped first, so that the backslashes added before backquotes are
            // not doubled.
            escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"`"_s, u"\\`"_s);
            parts.append(u'`' + escaped + u'`');
        }
    }
    return parts.join(u'.');
}

// Writes one object whose single key names the kind. Integers go out as decimal strings, bytes as
// standard base64, and references as full names under `documentsRoot`. An empty array or map has
// no "values" or "fields" key, which decodeValue reads as empty. The server-side marker kinds
// leave the switch and fall through to the error at the end.
Outcome<QJsonObject> encodeValue(const DocumentValue &value, const QString &documentsRoot) {
    using Kind = DocumentValue::Kind;
    switch (value.kind()) {
    case Kind::Null:
        return QJsonObject{{u"nullValue"_s, QJsonValue::Null}};
    case Kind::Boolean:
        return QJsonObject{{u"booleanValue"_s, value.toBool()}};
    case Kind::Integer:
        return QJsonObject{{u"integerValue"_s, QString::number(value.toInteger())}};
    case Kind::Double:
        return QJsonObject{{u"doubleValue"_s, writeDouble(value.toDouble())}};
    case Kind::Timestamp: {
        const QString text = formatTimestamp(value.toTimestamp());
        if (text.isEmpty())
            return invalidArgument(u"A timestamp must lie between 0001-01-01T00:00:00Z and "
                                   "9999-12-31T23:59:59.999999999Z"_s);
        return QJsonObject{{u"timestampValue"_s, text}};
    }
    case Kind::String:
        return QJsonObject{{u"stringValue"_s, value.toString()}};
    case Kind::Bytes:
        return QJsonObject{{u"bytesValue"_s, QString::fromLatin1(value.toBytes().toBase64())}};
    case Kind::Reference: {
        const QString name = documentName(documentsRoot, value.toReference().path);
        if (name.isEmpty())
            return invalidArgument(u"Not a document path: "_s + value.toReference().path);
        return QJsonObject{{u"referenceValue"_s, name}};
    }
    case Kind::GeoPoint:
        return QJsonObject{
            {u"geoPointValue"_s, QJsonObject{{u"latitude"_s, value.toGeoPoint().latitude},
                                             {u"longitude"_s, value.toGeoPoint().longitude}}}};
    // An element that is itself an array is refused before recursing, so the error names the real
    // cause.
    case Kind::Array: {
        QJsonArray values;
        for (const DocumentValue &element : value.toArray()) {
            if (element.kind() == Kind::Array)
                return invalidArgument(u"An array cannot directly hold another array"_s);
            auto encoded = encodeValue(element, documentsRoot);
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
        auto fields = encodeFields(value.toMap(), documentsRoot);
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

// Stops at the first field that cannot be encoded and returns its error; field names become keys
// unchanged.
Outcome<QJsonObject> encodeFields(const DocumentData &data, const QString &documentsRoot) {
    QJsonObject fields;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        auto encoded = encodeValue(it.value(), documentsRoot);
        if (!encoded)
            return encoded.error();
        fields.insert(it.key(), *encoded);
    }
    return fields;
}

// The first known kind key met while iterating over the object decides the value; unknown keys are
// passed over. Each kind checks the type of its item, so for instance a string "true" under
// booleanValue is malformed.
Outcome<DocumentValue> decodeValue(const QJsonValue &json) {
    if (!json.isObject())
        return malformed(u"a value is not an object"_s);
    const QJsonObject object = json.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        const QJsonValue item = it.value();
        if (key == "nullValue"_L1) {
            if (!isNullValue(item))
                return malformed(key);
            return DocumentValue(nullptr);
        }
        if (key == "booleanValue"_L1) {
            if (!item.isBool())
                return malformed(key);
            return DocumentValue(item.toBool());
        }
        if (key == "integerValue"_L1) {
            const auto integer = readInteger(item);
            if (!integer)
                return malformed(key);
            return DocumentValue(*integer);
        }
        if (key == "doubleValue"_L1) {
            const auto number = readDouble(item);
            if (!number)
                return malformed(key);
            return DocumentValue(*number);
        }
        if (key == "timestampValue"_L1) {
            const auto timestamp = item.isString() ? parseTimestamp(item.toString()) : std::nullopt;
            if (!timestamp)
                return malformed(key);
            return DocumentValue(*timestamp);
        }
        if (key == "stringValue"_L1) {
            if (!item.isString())
                return malformed(key);
            return DocumentValue(item.toString());
        }
        if (key == "bytesValue"_L1) {
            const auto bytes = readBytes(item);
            if (!bytes)
                return malformed(key);
            return DocumentValue(*bytes);
        }
        if (key == "referenceValue"_L1) {
            // A referenceValue that is not a string reads as empty text, which
            // relativeDocumentPath refuses.
            const auto path = relativeDocumentPath(item.toString());
            if (!path)
                return malformed(key);
            return DocumentValue(DocumentReferenceValue{*path});
        }
        if (key == "geoPointValue"_L1) {
            const auto point = readGeoPoint(item);
            if (!point)
                return malformed(key);
            return DocumentValue(*point);
        }
        if (key == "arrayValue"_L1) {
            if (!item.isObject())
                return malformed(key);
            const QJsonValue values = item.toObject().value("values"_L1);
            // Proto3 JSON writes an empty list as a missing field or as null.
            if (!values.isUndefined() && !values.isNull() && !values.isArray())
                return malformed(u"arrayValue.values"_s);
            DocumentArray array;
            for (const QJsonValue &element : values.toArray()) {
                auto decoded = decodeValue(element);
                if (!decoded)
                    return decoded.error();
                // No stored value holds one (the service refuses it, as encodeValue does): a
                // document read with one could not be written back as it was read.
                if (decoded->kind() == DocumentValue::Kind::Array)
                    return malformed(u"arrayValue.values (an array directly in an array)"_s);
                array.append(*decoded);
            }
            return DocumentValue(std::move(array));
        }
        if (key == "mapValue"_L1) {
            if (!item.isObject())
                return malformed(key);
            // decodeFields takes a missing or null "fields" as an empty map, as it does at the top
            // level.
            auto fields = decodeFields(item.toObject().value("fields"_L1));
            if (!fields)
                return fields.error();
            return DocumentValue(*fields);
        }
        // Kinds of newer API revisions are skipped, as a tolerant reader should.
    }
    return malformed(u"a value of no known kind"_s);
}

// Each level appends the failing field's name, so an error in field b of map field a ends in
// "(field b) (field a)", innermost first.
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

} // namespace tavrix::platform::firestore_rest
