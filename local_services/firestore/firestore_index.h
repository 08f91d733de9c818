#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

/// Sort keys of stored values: byte strings whose plain byte order (memcmp, SQLite's BLOB order)
/// is Firestore's ordering of the values, so that SQLite filters and orders by them without
/// reading a document. Equal values (1 and 1.0, 0.0 and -0.0) have equal keys.
namespace tavrix::local_services::firestore_index {

/// The key of one value in Firestore's REST form.
QByteArray sortKey(const QJsonObject &value);

/// The key of a document path ("gyms/A/items/x"): ordered segment by segment, as names are.
QByteArray nameKey(const QString &path);

/// The key range holding every value of `value`'s type, numbers without NaN: range filters
/// match only values of their operand's type.
QByteArray typeLowerBound(const QJsonObject &value);
QByteArray typeUpperBound(const QJsonObject &value);

/// The field name under which a document's own name is indexed.
inline constexpr auto nameField = "__name__";

struct FieldKey {
    QString field; ///< the field path, joined as a query names it ("a.`b c`")
    QByteArray key;
};

/// Every field path of a document reaching a value (maps are entered, arrays are not), with its
/// key.
QList<FieldKey> fieldKeys(const QJsonObject &fields);

/// Every element of every array a field path of `fieldKeys` reaches, with the element's key, each
/// distinct element once: what finds the documents whose array holds a value.
QList<FieldKey> arrayElementKeys(const QJsonObject &fields);

/// What indexing a document costs, counted as the hosted service counts its single-field index
/// entries: two (ascending, descending) for each value other than an array or a map, one per
/// distinct element of an array (array-contains), and a map by its fields. A map or an empty
/// array still counts one entry of its own, as this store keeps a row for every field path.
struct IndexWeight {
    qint64 entries = 0;
    /// The entries' size as the hosted service reckons it: each the document's name, the field
    /// path, the value (of which only the first 1,500 bytes are indexed) and 32 bytes.
    qint64 bytes = 0;
};
IndexWeight indexWeight(const QString &path, const QJsonObject &fields);

} // namespace tavrix::local_services::firestore_index
