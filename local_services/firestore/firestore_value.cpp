/*
 * Turns Firestore REST values into one canonical JSON form, orders and compares them, reads and
 * writes fields by path, applies field masks, runs the numeric transforms and estimates stored
 * sizes. `normalize` and `normalizeFields` call each other, with `depth` counting the map and
 * array levels above a value. `compare` and `equals` go through `compareSameType`, which calls
 * `compare` again for array elements and map fields. All of them charge one shared
 * `ComparisonWork`; once it reports the bound passed, each level returns 0 (or false) at once.
 * `valueSize` and `fieldsSize` also call each other to weigh a document.
 */
#include "firestore/firestore_value.h"

#include "firestore_rest_value.h"

#include <QHash>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace tavrix::local_services::firestore_value {

namespace rest = platform::firestore_rest;

// Needs at least four characters, so "__" and "___" are not reserved while "____" and "__x__" are.
bool isReservedName(const QString &name) {
    return name.size() >= 4 && name.startsWith("__"_L1) && name.endsWith("__"_L1);
}

namespace {

// The message for the first rule a name breaks, or nothing when it keeps them all. The length
// limit counts UTF-8 bytes, not QChars.
std::optional<QString> checkFieldName(const QString &name) {
    if (name.isEmpty())
        return u"Field names must not be empty."_s;
    if (isReservedName(name))
        return u"Field name \"%1\" is reserved."_s.arg(name);
    if (name.toUtf8().size() > 1500)
        return u"Field name is longer than 1500 bytes."_s;
    return std::nullopt;
}

// One number read from a value: `integer` holds it when `isInteger` is set, else `real` does.
// `isNaN` is set only for doubles.
struct Number {
    bool isInteger = false;
    bool isNaN = false;
    qint64 integer = 0;
    double real = 0;
};

// An integerValue key is looked at before a doubleValue key. The result is nothing when neither
// key is present or its content cannot be read.
std::optional<Number> numberOf(const QJsonObject &value) {
    if (const auto it = value.constFind("integerValue"_L1); it != value.constEnd()) {
        const auto n = rest::readInteger(*it);
        if (!n)
            return std::nullopt;
        return Number{true, false, *n, 0};
    }
    if (const auto it = value.constFind("doubleValue"_L1); it != value.constEnd()) {
        const auto d = rest::readDouble(*it);
        if (!d)
            return std::nullopt;
        return Number{false, std::isnan(*d), 0, *d};
    }
    return std::nullopt;
}

QJsonObject doubleValue(double d) {
    return {{u"doubleValue"_s, rest::writeDouble(d)}};
}

// NaN sorts below every other number and ties with NaN. Two integers compare exactly; a mixed pair
// compares as long doubles, so integer 1 and double 1.0 tie.
int compareNumbers(const Number &a, const Number &b) {
    if (a.isNaN || b.isNaN)
        return a.isNaN == b.isNaN ? 0 : (a.isNaN ? -1 : 1);
    if (a.isInteger && b.isInteger)
        return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
    // long double holds every 64-bit integer exactly on the platforms we build for.
    const long double x = a.isInteger ? static_cast<long double>(a.integer) : a.real;
    const long double y = b.isInteger ? static_cast<long double>(b.integer) : b.real;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Compares the common prefix byte by byte, then puts the shorter first: "ab" sorts before "abc".
int compareBytes(const QByteArray &a, const QByteArray &b) {
    const int c = std::memcmp(a.constData(), b.constData(), std::min(a.size(), b.size()));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Compares segment by segment, not as whole strings. For example "c/a/x" against "c/a-b": the
// segment "a" is a prefix of "a-b", so the result is -1. A whole-string comparison would give 1,
// because '/' is a larger byte than '-'.
int compareReferences(const QString &a, const QString &b) {
    const QStringList sa = a.split(u'/');
    const QStringList sb = b.split(u'/');
    for (qsizetype i = 0; i < std::min(sa.size(), sb.size()); ++i) {
        if (const int c = compareBytes(sa[i].toUtf8(), sb[i].toUtf8()); c != 0)
            return c;
    }
    return sa.size() < sb.size() ? -1 : (sa.size() > sb.size() ? 1 : 0);
}

// A value holds one key after normalizing; an empty object gives an empty key, which no type
// matches.
QString valueKey(const QJsonObject &value) {
    return value.isEmpty() ? QString() : value.constBegin().key();
}

qint64 valueSize(const QJsonObject &value);

// Each field weighs its UTF-8 name plus one byte plus its value.
qint64 fieldsSize(const QJsonObject &fields) {
    qint64 size = 0;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        size += it.key().toUtf8().size() + 1 + valueSize(it.value().toObject());
    return size;
}

// Strings and references weigh their UTF-8 bytes plus one. Bytes are estimated from their base64
// text: 8 characters give 6. Numbers and timestamps weigh 8 and geo points 16. An array weighs
// only the sum of its elements, so an empty one weighs 0. Null, booleans and unknown keys weigh 1.
qint64 valueSize(const QJsonObject &value) {
    const QString key = valueKey(value);
    const QJsonValue v = value.value(key);
    if (key == "stringValue"_L1 || key == "referenceValue"_L1)
        return v.toString().toUtf8().size() + 1;
    if (key == "bytesValue"_L1)
        return v.toString().size() * 3 / 4;
    if (key == "integerValue"_L1 || key == "doubleValue"_L1 || key == "timestampValue"_L1)
        return 8;
    if (key == "geoPointValue"_L1)
        return 16;
    if (key == "arrayValue"_L1) {
        qint64 size = 0;
        for (const auto &element : v.toObject().value("values"_L1).toArray())
            size += valueSize(element.toObject());
        return size;
    }
    if (key == "mapValue"_L1)
        return fieldsSize(v.toObject().value("fields"_L1).toObject());
    return 1;
}

} // namespace

QJsonObject nullValue() {
    return {{u"nullValue"_s, QJsonValue::Null}};
}

QJsonObject timestampValue(qint64 micros) {
    return {{u"timestampValue"_s, formatTimestamp(micros)}};
}

QJsonObject stringValue(const QString &text) {
    return {{u"stringValue"_s, text}};
}

// The number goes out as a decimal string, the JSON form of an int64 in REST.
QJsonObject integerValue(qint64 number) {
    return {{u"integerValue"_s, QString::number(number)}};
}

// Checks one value and returns its canonical form, or nothing with `error` set. Integers become
// decimal strings, doubles take the `writeDouble` form, timestamps are reformatted and bytes
// re-encoded. Geo points drop zero coordinates, and empty arrays and maps drop their inner member.
// Two spellings of one value therefore store alike.
std::optional<QJsonObject> normalize(const QJsonValue &value, QString &error, int depth,
                                     bool insideArray) {
    if (!value.isObject()) {
        error = u"Invalid JSON payload received. A Value must be an object."_s;
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    // An empty object and one with several keys get different messages.
    if (object.size() != 1) {
        error = object.isEmpty()
                    ? u"Invalid JSON payload received. A Value must hold one value type."_s
                    : u"Invalid JSON payload received. Oneof field 'value_type' is already set."_s;
        return std::nullopt;
    }
    const QString key = object.constBegin().key();
    const QJsonValue v = object.constBegin().value();
    // The message quotes the rejected JSON. It is wrapped in an array, because a bare scalar
    // cannot be serialized as a document, and the brackets are then cut off: 12.5 is written as
    // "[12.5]" and quoted as "12.5".
    auto typeError = [&](const char *field, const char *type) {
        error = u"Invalid value at '%1' (%2), %3"_s.arg(
            QLatin1String(field), QLatin1String(type),
            QString::fromUtf8(
                QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).mid(1).chopped(1)));
        return std::nullopt;
    };

    if (key == "nullValue"_L1) {
        if (!rest::isNullValue(v))
            return typeError("null_value", "TYPE_ENUM");
        return nullValue();
    }
    if (key == "booleanValue"_L1) {
        if (!v.isBool())
            return typeError("boolean_value", "TYPE_BOOL");
        return object;
    }
    if (key == "integerValue"_L1) {
        const auto n = rest::readInteger(v);
        if (!n)
            return typeError("integer_value", "TYPE_INT64");
        return integerValue(*n);
    }
    if (key == "doubleValue"_L1) {
        const auto d = rest::readDouble(v);
        if (!d)
            return typeError("double_value", "TYPE_DOUBLE");
        return doubleValue(*d);
    }
    if (key == "timestampValue"_L1) {
        const auto micros = v.isString() ? parseTimestamp(v.toString()) : std::nullopt;
        if (!micros)
            return typeError("timestamp_value", "Timestamp");
        return timestampValue(*micros);
    }
    if (key == "stringValue"_L1) {
        if (!v.isString())
            return typeError("string_value", "TYPE_STRING");
        return object;
    }
    if (key == "bytesValue"_L1) {
        const auto bytes = rest::readBytes(v);
        if (!bytes)
            return typeError("bytes_value", "TYPE_BYTES");
        return QJsonObject{{u"bytesValue"_s, QString::fromLatin1(bytes->toBase64())}};
    }
    if (key == "referenceValue"_L1) {
        // Anything but a string that parses as a relative document path is refused. The message
        // quotes the text it got.
        if (!v.isString() || !rest::relativeDocumentPath(v.toString())) {
            error = u"Invalid reference value: %1"_s.arg(v.toString());
            return std::nullopt;
        }
        return object;
    }
    if (key == "geoPointValue"_L1) {
        const auto point = rest::readGeoPoint(v);
        if (!point) {
            error = u"Invalid geo point: latitude must be in [-90, 90] and longitude in "
                    "[-180, 180]."_s;
            return std::nullopt;
        }
        // Proto3 JSON leaves zero coordinates out.
        QJsonObject out;
        if (point->latitude != 0)
            out.insert(u"latitude"_s, point->latitude);
        if (point->longitude != 0)
            out.insert(u"longitude"_s, point->longitude);
        return QJsonObject{{u"geoPointValue"_s, out}};
    }
    // An array is checked against nesting before its elements. Its elements go one level deeper
    // with `insideArray` set, so a directly nested array fails. A map inside an array clears the
    // flag again through `normalizeFields`.
    if (key == "arrayValue"_L1) {
        if (insideArray) {
            error = u"Cannot have an array directly inside an array."_s;
            return std::nullopt;
        }
        if (depth >= maxDepth) {
            error = u"Value nests maps and arrays more than %1 levels deep."_s.arg(maxDepth);
            return std::nullopt;
        }
        const QJsonValue values = v.toObject().value("values"_L1);
        // Accepts a missing or null `values` as empty. Any other non-list content, or an
        // arrayValue that is not an object, is refused.
        if (!v.isObject() || (!values.isUndefined() && !values.isNull() && !values.isArray())) {
            error = u"Invalid value at 'array_value.values': expected a list of values."_s;
            return std::nullopt;
        }
        QJsonArray out;
        for (const auto &element : values.toArray()) {
            auto normalized = normalize(element, error, depth + 1, true);
            if (!normalized)
                return std::nullopt;
            out.append(*normalized);
        }
        return QJsonObject{
            {u"arrayValue"_s, out.isEmpty() ? QJsonObject() : QJsonObject{{u"values"_s, out}}}};
    }
    if (key == "mapValue"_L1) {
        if (depth >= maxDepth) {
            error = u"Value nests maps and arrays more than %1 levels deep."_s.arg(maxDepth);
            return std::nullopt;
        }
        if (!v.isObject()) {
            error = u"Invalid value at 'map_value': expected an object."_s;
            return std::nullopt;
        }
        // Map fields go one level deeper; their names are checked like top-level names.
        auto fields = normalizeFields(v.toObject().value("fields"_L1), error, depth + 1);
        if (!fields)
            return std::nullopt;
        return QJsonObject{{u"mapValue"_s, fields->isEmpty()
                                               ? QJsonObject()
                                               : QJsonObject{{u"fields"_s, *fields}}}};
    }
    error = u"Invalid JSON payload received. Unknown name \"%1\": Cannot find field."_s.arg(key);
    return std::nullopt;
}

// A missing or null `fields` gives no fields. Each name is checked before its value, and the first
// failure stops the walk with `error` set. `depth` is passed to the values unchanged, since a
// field does not nest by itself.
std::optional<QJsonObject> normalizeFields(const QJsonValue &fields, QString &error, int depth) {
    if (fields.isUndefined() || fields.isNull())
        return QJsonObject();
    if (!fields.isObject()) {
        error = u"Invalid JSON payload received. 'fields' must be an object."_s;
        return std::nullopt;
    }
    const QJsonObject object = fields.toObject();
    QJsonObject out;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (auto problem = checkFieldName(it.key())) {
            error = *problem;
            return std::nullopt;
        }
        auto value = normalize(it.value(), error, depth, false);
        if (!value)
            return std::nullopt;
        out.insert(it.key(), *value);
    }
    return out;
}

namespace {

// Checks an already stored value against `maxDepth` without normalizing it again. It counts as
// `normalize` does: any map or array reached at `depth >= maxDepth` fails.
bool valueWithinDepth(const QJsonObject &value, int depth) {
    if (const auto map = value.constFind("mapValue"_L1); map != value.constEnd()) {
        if (depth >= maxDepth)
            return false;
        const QJsonObject fields = map->toObject().value("fields"_L1).toObject();
        return std::all_of(fields.begin(), fields.end(), [&](const QJsonValue &field) {
            return valueWithinDepth(field.toObject(), depth + 1);
        });
    }
    if (const auto array = value.constFind("arrayValue"_L1); array != value.constEnd()) {
        if (depth >= maxDepth)
            return false;
        const QJsonArray values = array->toObject().value("values"_L1).toArray();
        return std::all_of(values.begin(), values.end(), [&](const QJsonValue &element) {
            return valueWithinDepth(element.toObject(), depth + 1);
        });
    }
    return true;
}

} // namespace

// Top-level fields start at depth 0, as in `normalize`.
bool withinDepth(const QJsonObject &fields) {
    return std::all_of(fields.begin(), fields.end(), [](const QJsonValue &value) {
        return valueWithinDepth(value.toObject(), 0);
    });
}

// The order between types. Integers and doubles share rank 2, so they compare by value. An empty
// or unknown value ranks 10, after every known type.
int typeOrder(const QJsonObject &value) {
    const QString key = valueKey(value);
    if (key == "nullValue"_L1)
        return 0;
    if (key == "booleanValue"_L1)
        return 1;
    if (key == "integerValue"_L1 || key == "doubleValue"_L1)
        return 2;
    if (key == "timestampValue"_L1)
        return 3;
    if (key == "stringValue"_L1)
        return 4;
    if (key == "bytesValue"_L1)
        return 5;
    if (key == "referenceValue"_L1)
        return 6;
    if (key == "geoPointValue"_L1)
        return 7;
    if (key == "arrayValue"_L1)
        return 8;
    if (key == "mapValue"_L1)
        return 9;
    return 10;
}

namespace {

/// The comparison of two values of one type, counting into `work` what lies below them and
/// what their texts weigh (`compare` and `equals` count the two values themselves).
int compareSameType(int type, const QJsonValue &va, const QJsonValue &vb, const QJsonObject &a,
                    const QJsonObject &b, ComparisonWork *work) {
    // Texts are turned into UTF-8 and compared whole: their length is the work.
    const auto textWork = [work](qsizetype x, qsizetype y) {
        // Charges one unit per 512 characters of both texts together: 300 and 900 characters cost
        // 1200 / 512 = 2. A true result means the bound passed, and the comparison gives 0.
        return work && work->add((x + y) / 512);
    };
    switch (type) {
    case 0:
        return 0;
    case 1:
        return va.toBool() == vb.toBool() ? 0 : (va.toBool() ? 1 : -1);
    case 2:
        // A number that cannot be read compares as the double 0.
        return compareNumbers(numberOf(a).value_or(Number{}), numberOf(b).value_or(Number{}));
    case 3: {
        // When both timestamps fail to parse, they order by their text bytes.
        const auto x = parseTimestamp(va.toString());
        const auto y = parseTimestamp(vb.toString());
        // Stored values are always in range; a damaged one sorts after every good one and
        // never as 1970.
        if (!x || !y)
            return x ? -1 : (y ? 1 : compareBytes(va.toString().toUtf8(), vb.toString().toUtf8()));
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    case 4:
        if (textWork(va.toString().size(), vb.toString().size()))
            return 0;
        return compareBytes(va.toString().toUtf8(), vb.toString().toUtf8());
    case 5:
        if (textWork(va.toString().size(), vb.toString().size()))
            return 0;
        // Compares the decoded bytes, not their base64 text. Bytes that cannot be decoded count as
        // empty.
        return compareBytes(rest::readBytes(va).value_or(QByteArray()),
                            rest::readBytes(vb).value_or(QByteArray()));
    case 6:
        if (textWork(va.toString().size(), vb.toString().size()))
            return 0;
        return compareReferences(va.toString(), vb.toString());
    // Latitude decides first and longitude only on a tie. A coordinate left out because it was
    // zero reads as 0.
    case 7: {
        const QJsonObject pa = va.toObject();
        const QJsonObject pb = vb.toObject();
        const Number lat1{false, false, 0, pa.value("latitude"_L1).toDouble()};
        const Number lat2{false, false, 0, pb.value("latitude"_L1).toDouble()};
        if (const int c = compareNumbers(lat1, lat2); c != 0)
            return c;
        return compareNumbers(Number{false, false, 0, pa.value("longitude"_L1).toDouble()},
                              Number{false, false, 0, pb.value("longitude"_L1).toDouble()});
    }
    // Element by element; on a tie the shorter array comes first. An exhausted work bound ends the
    // comparison with 0.
    case 8: {
        const QJsonArray xa = va.toObject().value("values"_L1).toArray();
        const QJsonArray xb = vb.toObject().value("values"_L1).toArray();
        for (qsizetype i = 0; i < std::min(xa.size(), xb.size()); ++i) {
            const int c = compare(xa[i].toObject(), xb[i].toObject(), work);
            if (work && work->isOver())
                return 0;
            if (c != 0)
                return c;
        }
        return xa.size() < xb.size() ? -1 : (xa.size() > xb.size() ? 1 : 0);
    }
    // Keys are sorted by UTF-8 bytes, then key and value are compared pair by pair. {a: 9} sorts
    // before {b: 0}, because "a" < "b" decides before any value is looked at.
    case 9: {
        const QJsonObject fa = va.toObject().value("fields"_L1).toObject();
        const QJsonObject fb = vb.toObject().value("fields"_L1).toObject();
        // Counted before the keys are listed and sorted.
        if (work && work->add(fa.size() + fb.size()))
            return 0;
        QStringList ka = fa.keys();
        QStringList kb = fb.keys();
        auto byBytes = [](const QString &x, const QString &y) {
            return compareBytes(x.toUtf8(), y.toUtf8()) < 0;
        };
        std::sort(ka.begin(), ka.end(), byBytes);
        std::sort(kb.begin(), kb.end(), byBytes);
        for (qsizetype i = 0; i < std::min(ka.size(), kb.size()); ++i) {
            if (const int c = compareBytes(ka[i].toUtf8(), kb[i].toUtf8()); c != 0)
                return c;
            const int c = compare(fa.value(ka[i]).toObject(), fb.value(kb[i]).toObject(), work);
            if (work && work->isOver())
                return 0;
            if (c != 0)
                return c;
        }
        return ka.size() < kb.size() ? -1 : (ka.size() > kb.size() ? 1 : 0);
    }
    default:
        return 0;
    }
}

} // namespace

// Charges one unit for the value itself, then orders first by type rank and then within the type.
int compare(const QJsonObject &a, const QJsonObject &b, ComparisonWork *work) {
    if (work && work->add(1))
        return 0;
    const int ta = typeOrder(a);
    const int tb = typeOrder(b);
    if (ta != tb)
        return ta < tb ? -1 : 1;
    return compareSameType(ta, a.constBegin().value(), b.constBegin().value(), a, b, work);
}

// NaN equals nothing, not even NaN, whereas `compare` ties two NaNs. Integer 1 equals double 1.0,
// since both share rank 2.
bool equals(const QJsonObject &a, const QJsonObject &b, ComparisonWork *work) {
    if (work && work->add(1))
        return false;
    if (isNaN(a) || isNaN(b))
        return false;
    const int type = typeOrder(a);
    return type == typeOrder(b) &&
           compareSameType(type, a.constBegin().value(), b.constBegin().value(), a, b, work) == 0;
}

bool isNull(const QJsonObject &value) {
    return value.contains("nullValue"_L1);
}

bool isNaN(const QJsonObject &value) {
    const auto n = numberOf(value);
    return n && n->isNaN;
}

bool isNumber(const QJsonObject &value) {
    return typeOrder(value) == 2;
}

// Walks the path through map fields. The result is nothing when a segment is missing, when a value
// on the way is not a map, or when the path is empty.
std::optional<QJsonObject> valueAt(const QJsonObject &fields, const QStringList &path) {
    QJsonObject level = fields;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const auto it = level.constFind(path[i]);
        if (it == level.constEnd())
            return std::nullopt;
        const QJsonObject value = it->toObject();
        if (i + 1 == path.size())
            return value;
        if (!value.contains("mapValue"_L1))
            return std::nullopt;
        level = value.value("mapValue"_L1).toObject().value("fields"_L1).toObject();
    }
    return std::nullopt;
}

// Builds the maps along the path, keeping the other fields of a map that is already there. A
// non-map value on the way is replaced: with a = 5, setting a.b makes a a map holding only b.
void setValueAt(QJsonObject &fields, const QStringList &path, const QJsonObject &value) {
    if (path.isEmpty())
        return;
    if (path.size() == 1) {
        fields.insert(path.first(), value);
        return;
    }
    const QJsonObject current = fields.value(path.first()).toObject();
    QJsonObject child = current.contains("mapValue"_L1)
                            ? current.value("mapValue"_L1).toObject().value("fields"_L1).toObject()
                            : QJsonObject();
    setValueAt(child, path.mid(1), value);
    fields.insert(path.first(), QJsonObject{{u"mapValue"_s, QJsonObject{{u"fields"_s, child}}}});
}

// Stops without change at a missing segment or a value that is not a map. A map emptied by the
// removal stays as an empty mapValue rather than going away.
void removeValueAt(QJsonObject &fields, const QStringList &path) {
    if (path.isEmpty() || !fields.contains(path.first()))
        return;
    if (path.size() == 1) {
        fields.remove(path.first());
        return;
    }
    const QJsonObject current = fields.value(path.first()).toObject();
    if (!current.contains("mapValue"_L1))
        return;
    QJsonObject child = current.value("mapValue"_L1).toObject().value("fields"_L1).toObject();
    removeValueAt(child, path.mid(1));
    fields.insert(path.first(), QJsonObject{{u"mapValue"_s,
                                             child.isEmpty() ? QJsonObject()
                                                             : QJsonObject{{u"fields"_s, child}}}});
}

// For each path, copies the value at that path in `source` into `fields`, or removes it from
// `fields` when `source` lacks it. Paths are read as segment lists.
void applyMask(QJsonObject &fields, const QJsonObject &source, const QList<QStringList> &paths) {
    // The paths by their first segment, in the order given. A whole field among them decides
    // that field alone: the paths below it would set or remove the same values again.
    QStringList order;
    QSet<QString> whole;
    QHash<QString, QList<QStringList>> below;
    for (const QStringList &path : paths) {
        if (path.isEmpty())
            continue;
        const QString &name = path.first();
        if (!whole.contains(name) && !below.contains(name))
            order.append(name);
        if (path.size() == 1)
            whole.insert(name);
        else
            below[name].append(path.mid(1));
    }
    for (const QString &name : std::as_const(order)) {
        const auto given = source.constFind(name);
        // A whole field is replaced by the value in `source`, or removed when `source` lacks it.
        if (whole.contains(name)) {
            if (given != source.constEnd())
                fields.insert(name, *given);
            else
                fields.remove(name);
            continue;
        }
        // The part of `source` below this name; empty when `source` has no map there.
        const QJsonObject givenValue =
            given != source.constEnd() ? given->toObject() : QJsonObject();
        const QJsonObject givenChild =
            givenValue.value("mapValue"_L1).toObject().value("fields"_L1).toObject();
        // Taken out, so that the map below is held here alone and changes without a copy.
        QJsonValue current = fields.take(name);
        const bool isMap = current.toObject().contains("mapValue"_L1);
        QJsonObject child;
        if (isMap) {
            child =
                current.toObject().value("mapValue"_L1).toObject().value("fields"_L1).toObject();
            // Once the child has been taken, `current` drops its copy of the map.
            current = QJsonValue();
        }
        applyMask(child, givenChild, below.value(name));
        if (!isMap && child.isEmpty()) {
            // Only removals below something that is no map: it stays as it was.
            if (!current.isUndefined())
                fields.insert(name, current);
            continue;
        }
        // Writes the result back as a map, even over a value that was no map. With fields {a: 5},
        // source {a: {b: 1}} and path a.b, `a` becomes {b: 1}.
        fields.insert(name, QJsonObject{{u"mapValue"_s, child.isEmpty()
                                                            ? QJsonObject()
                                                            : QJsonObject{{u"fields"_s, child}}}});
    }
}

// Applied to an empty object, the mask keeps only the paths `source` holds; a path it lacks is
// simply absent.
QJsonObject project(const QJsonObject &fields, const QList<QStringList> &paths) {
    QJsonObject out;
    applyMask(out, fields, paths);
    return out;
}

QString formatTimestamp(qint64 micros) {
    return rest::formatTimestamp(platform::Timestamp::fromMicrosecondsSinceEpoch(micros));
}

// The result is nothing for text that does not parse and for a time outside the range.
std::optional<qint64> parseTimestamp(const QString &text) {
    const auto timestamp = rest::parseTimestamp(text);
    if (!timestamp)
        return std::nullopt;
    // Firestore's range, 0001-01-01T00:00:00Z to 9999-12-31T23:59:59.999999Z, after the offset.
    const qint64 micros = timestamp->toMicrosecondsSinceEpoch();
    if (micros < minTimestampMicros || micros > maxTimestampMicros)
        return std::nullopt;
    return micros;
}

// When the operand or the current value is not a number, the operand replaces the value. Two
// integers saturate instead of wrapping: the int64 maximum plus 1 stays the maximum, and the
// minimum plus -1 stays the minimum. Any double in the pair makes the sum a double.
QJsonObject increment(const std::optional<QJsonObject> &current, const QJsonObject &operand) {
    const auto base = current ? numberOf(*current) : std::nullopt;
    const auto add = numberOf(operand);
    if (!add)
        return operand;
    if (!base)
        return operand;
    if (base->isInteger && add->isInteger) {
        qint64 sum = 0;
        if (__builtin_add_overflow(base->integer, add->integer, &sum))
            sum = add->integer > 0 ? std::numeric_limits<qint64>::max()
                                   : std::numeric_limits<qint64>::min();
        return integerValue(sum);
    }
    const double x = base->isInteger ? static_cast<double>(base->integer) : base->real;
    const double y = add->isInteger ? static_cast<double>(add->integer) : add->real;
    return doubleValue(x + y);
}

// When the current value is missing or not a number, it becomes the operand. Integers and doubles
// compare by value. On a tie the current value is kept: integer 3 against double 3.0 stays integer
// 3.
QJsonObject maximum(const std::optional<QJsonObject> &current, const QJsonObject &operand) {
    if (!current || !isNumber(*current))
        return operand;
    return compare(*current, operand) >= 0 ? *current : operand;
}

// Mirrors `maximum`, keeping the current value on a tie.
QJsonObject minimum(const std::optional<QJsonObject> &current, const QJsonObject &operand) {
    if (!current || !isNumber(*current))
        return operand;
    return compare(*current, operand) <= 0 ? *current : operand;
}

// The weight of a document's fields as `fieldsSize` counts it.
qint64 storedSize(const QJsonObject &fields) {
    return fieldsSize(fields);
}

qint64 storedValueSize(const QJsonObject &value) {
    return valueSize(value);
}

} // namespace tavrix::local_services::firestore_value
