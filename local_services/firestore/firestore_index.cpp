/*
 * Encodes Firestore REST values as byte keys whose unsigned byte order is the values' order, and
 * walks a document's fields to list the key of each field path, of each distinct array element,
 * and what indexing the document costs. appendKey writes a type byte and then a payload chosen by
 * type, recursing through arrays and maps, while the helpers write texts, numbers and paths in
 * forms that end on their own. The walkers keep the current field path as a stack, pushing each
 * name and popping it after its value.
 */
#include "firestore/firestore_index.h"

#include "firestore/firestore_value.h"
#include "firestore_rest_value.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;
namespace rest = tavrix::platform::firestore_rest;

namespace tavrix::local_services::firestore_index {

namespace {

// A value's key starts with its type's byte, so types order as Firestore orders them; what
// follows is self-delimiting, so keys of arrays and maps compare element by element.
constexpr char typeBase = 0x10;
// Inside arrays, maps and references: 0x01 ends the sequence, 0x02 starts one more entry.
constexpr char endMark = 0x01;
// With the end below the entry, a sequence that stops sorts first: map {a:1} sorts before {a:1,
// b:2}.
constexpr char entryMark = 0x02;

char typeByte(int typeOrder) {
    // The orders 1 to 9 handled below give 0x11 to 0x19, above both marks, so array elements, each
    // led by its type byte, need no entry mark.
    return char(typeBase + typeOrder);
}

/// Bytes followed by a terminator, with 0x00 escaped, so a shorter text sorts first and no key
/// is the prefix of another.
void appendText(QByteArray &out, const QByteArray &bytes) {
    for (const char c : bytes) {
        out.append(c);
        // 0x00 becomes 00 FF and the text ends with 00 01, so "a" (61 00 01) sorts before "a\0"
        // (61 00 FF 00 01), which sorts before "ab" (61 62 00 01).
        if (c == '\0')
            out.append('\xff');
    }
    out.append('\0');
    out.append('\x01');
}

void appendBigEndian(QByteArray &out, quint64 bits, int bytes) {
    // Most significant byte first, so byte order is numeric order: 0x0102 in 2 bytes is 01 02.
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((bits >> shift) & 0xff));
}

/// IEEE bits reordered so unsigned byte order is numeric order; -0.0 is 0.0.
void appendDouble(QByteArray &out, double d) {
    if (d == 0)
        d = 0;
    auto bits = std::bit_cast<quint64>(d);
    // Negatives have every bit flipped, so a larger magnitude sorts lower; positives get the sign
    // bit set, so they sort above all negatives: 1.0 (3FF0…) becomes BFF0…, -1.0 (BFF0…) becomes
    // 400F….
    bits = (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
    appendBigEndian(out, bits, 8);
}

/// Integers and doubles on one scale: the largest double not above the number, then what the
/// integer exceeds it by (below 2,048 for every 64-bit integer).
void appendNumber(QByteArray &out, const QJsonObject &value) {
    if (const auto it = value.constFind("integerValue"_L1); it != value.constEnd()) {
        const qint64 i = rest::readInteger(*it).value_or(0);
        double d = static_cast<double>(i);
        // The first test catches integers that round up to 2^63, which could not be cast back; the
        // second steps down when rounding went up: 2^53 + 3 rounds to 2^53 + 4 and is stepped down
        // to 2^53 + 2, remainder 1.
        if (d >= 9223372036854775808.0 || static_cast<qint64>(d) > i)
            d = std::nextafter(d, -std::numeric_limits<double>::infinity());
        out.append('\x01');
        appendDouble(out, d);
        // The remainder keeps integers that share a double apart and leaves 1 and 1.0 equal, both
        // with remainder 0.
        appendBigEndian(out, quint64(i - static_cast<qint64>(d)), 2);
        return;
    }
    const double d = rest::readDouble(value.value("doubleValue"_L1)).value_or(0);
    if (std::isnan(d)) {
        out.append('\0'); // NaN before every other number
        return;
    }
    out.append('\x01');
    appendDouble(out, d);
    // A double's remainder is 0, so 2^53 as a double sorts before the integer 2^53 + 1.
    appendBigEndian(out, 0, 2);
}

void appendKey(QByteArray &out, const QJsonObject &value);

void appendMap(QByteArray &out, const QJsonObject &fields) {
    QList<QByteArray> names;
    names.reserve(fields.size());
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        names.append(it.key().toUtf8());
    std::sort(names.begin(), names.end());
    for (const auto &name : std::as_const(names)) {
        out.append(entryMark);
        appendText(out, name);
        appendKey(out, fields.value(QString::fromUtf8(name)).toObject());
    }
    out.append(endMark);
}

void appendReference(QByteArray &out, const QString &path) {
    // Segment by segment, "a/b" sorts before "a-c", since the terminator 00 comes before '-',
    // though '-' comes before '/' in plain text.
    for (const auto &segment : path.split(u'/')) {
        out.append(entryMark);
        appendText(out, segment.toUtf8());
    }
    out.append(endMark);
}

void appendKey(QByteArray &out, const QJsonObject &value) {
    const int type = fv::typeOrder(value);
    out.append(typeByte(type));
    // A REST value holds one type member, whose value is the payload read below; an empty object
    // leaves it undefined.
    const QJsonValue v = value.isEmpty() ? QJsonValue() : value.constBegin().value();
    switch (type) {
    case 1:
        out.append(v.toBool() ? '\x01' : '\0');
        break;
    case 2:
        appendNumber(out, value);
        break;
    case 3:
        if (const auto micros = fv::parseTimestamp(v.toString())) {
            out.append('\x01');
            // Flipping the sign bit puts instants before 1970, with negative micros, below later
            // ones in unsigned order.
            appendBigEndian(out, quint64(*micros) ^ (quint64(1) << 63), 8);
        } else {
            // A damaged value after every good one, never as 1970.
            out.append('\x02');
            appendText(out, v.toString().toUtf8());
        }
        break;
    case 4:
        appendText(out, v.toString().toUtf8());
        break;
    case 5:
        appendText(out, rest::readBytes(v).value_or(QByteArray()));
        break;
    case 6:
        appendReference(out, v.toString());
        break;
    case 7:
        // Latitude decides first, longitude breaks ties.
        appendDouble(out, v.toObject().value("latitude"_L1).toDouble());
        appendDouble(out, v.toObject().value("longitude"_L1).toDouble());
        break;
    case 8:
        for (const auto &element : v.toObject().value("values"_L1).toArray())
            appendKey(out, element.toObject());
        // The end mark is below every type byte, so [1] sorts before [1, 2].
        out.append(endMark);
        break;
    case 9:
        appendMap(out, v.toObject().value("fields"_L1).toObject());
        break;
    default:
        break;
    }
}

void collectKeys(const QJsonObject &fields, QStringList &path, QList<FieldKey> &out) {
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const QJsonObject value = it.value().toObject();
        path.append(it.key());
        // Every path gets its whole value's key, a map's included, and the map's inner paths
        // follow; arrays are not entered.
        out.append({rest::joinFieldPath(path), sortKey(value)});
        if (const auto map = value.constFind("mapValue"_L1); map != value.constEnd())
            collectKeys(map->toObject().value("fields"_L1).toObject(), path, out);
        path.removeLast();
    }
}

void collectElementKeys(const QJsonObject &fields, QStringList &path, QList<FieldKey> &out) {
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const QJsonObject value = it.value().toObject();
        path.append(it.key());
        if (const auto array = value.constFind("arrayValue"_L1); array != value.constEnd()) {
            const QString field = rest::joinFieldPath(path);
            QSet<QByteArray> seen;
            for (const auto &element : array->toObject().value("values"_L1).toArray()) {
                QByteArray key = sortKey(element.toObject());
                // Repeats within one array are dropped by key, so [1, 1.0, 1] gives one entry.
                if (!seen.contains(key)) {
                    seen.insert(key);
                    out.append({field, std::move(key)});
                }
            }
        } else if (const auto map = value.constFind("mapValue"_L1); map != value.constEnd()) {
            collectElementKeys(map->toObject().value("fields"_L1).toObject(), path, out);
        }
        path.removeLast();
    }
}

/// The hosted service indexes the first 1,500 bytes of a value; an entry adds 32 bytes.
constexpr qint64 maxIndexedValueBytes = 1500;
constexpr qint64 entryOverheadBytes = 32;

void weighFields(const QJsonObject &fields, QStringList &path, qint64 nameBytes,
                 IndexWeight &weight) {
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const QJsonObject value = it.value().toObject();
        path.append(it.key());
        const qint64 entryBytes =
            nameBytes + rest::joinFieldPath(path).toUtf8().size() + 1 + entryOverheadBytes;
        const auto weigh = [&](qint64 count, qint64 valueBytes) {
            weight.entries += count;
            weight.bytes += count * (entryBytes + std::min(valueBytes, maxIndexedValueBytes));
        };
        if (const auto map = value.constFind("mapValue"_L1); map != value.constEnd()) {
            // A map counts one entry with no value bytes, then each of its fields.
            weigh(1, 0);
            weighFields(map->toObject().value("fields"_L1).toObject(), path, nameBytes, weight);
        } else if (const auto array = value.constFind("arrayValue"_L1); array != value.constEnd()) {
            const QJsonArray elements = array->toObject().value("values"_L1).toArray();
            QSet<QByteArray> distinct;
            for (const auto &element : elements) {
                const QJsonObject elementValue = element.toObject();
                QByteArray key;
                appendKey(key, elementValue);
                if (!distinct.contains(key)) {
                    distinct.insert(std::move(key));
                    weigh(1, fv::storedValueSize(elementValue));
                }
            }
            if (distinct.isEmpty())
                weigh(1, 0);
        } else {
            // A plain value counts twice, ascending and descending, each with at most 1,500 value
            // bytes: a 2,000-byte value adds 2 × (entryBytes + 1,500).
            weigh(2, fv::storedValueSize(value));
        }
        path.removeLast();
    }
}

} // namespace

IndexWeight indexWeight(const QString &path, const QJsonObject &fields) {
    IndexWeight weight;
    QStringList fieldPath;
    // A document's name weighs as it does in a document's size.
    weighFields(fields, fieldPath, path.toUtf8().size() + 16, weight);
    return weight;
}

QByteArray sortKey(const QJsonObject &value) {
    QByteArray key;
    appendKey(key, value);
    return key;
}

QByteArray nameKey(const QString &path) {
    QByteArray key;
    appendReference(key, path);
    return key;
}

QByteArray typeLowerBound(const QJsonObject &value) {
    const int type = fv::typeOrder(value);
    QByteArray bound(1, typeByte(type));
    // Numbers start their range at 01, past NaN's 00, so a range filter never matches NaN.
    if (type == 2)
        bound.append('\x01'); // past NaN
    return bound;
}

QByteArray typeUpperBound(const QJsonObject &value) {
    // Every key of the type starts with its type byte and goes on, so it lies below the next
    // type's single byte.
    return QByteArray(1, typeByte(fv::typeOrder(value) + 1));
}

QList<FieldKey> fieldKeys(const QJsonObject &fields) {
    QList<FieldKey> keys;
    QStringList path;
    collectKeys(fields, path, keys);
    return keys;
}

QList<FieldKey> arrayElementKeys(const QJsonObject &fields) {
    QList<FieldKey> keys;
    QStringList path;
    collectElementKeys(fields, path, keys);
    return keys;
}

} // namespace tavrix::local_services::firestore_index
