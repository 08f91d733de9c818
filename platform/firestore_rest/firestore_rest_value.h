#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include "tavrix/platform/document_value.h"
#include "tavrix/platform/platform_error.h"

/// Firestore's REST "typed value" form (`{"integerValue": "12"}`, `{"doubleValue": "NaN"}`, ...)
/// and its names, timestamps and field paths: the rules the document database plug-in and the
/// local services share, so that both read and write the form the same way.
namespace tavrix::platform::firestore_rest {

// Scalars. Proto3 JSON writes 64-bit integers as text, special doubles as "NaN", "Infinity" and
// "-Infinity", and bytes as base64; a reader accepts numbers for integers too.

/// Decimal text ("-12", no sign "+" nor spaces) or a whole JSON number below 2^53 in magnitude,
/// so that the value read is exactly the value sent.
[[nodiscard]] std::optional<qint64> readInteger(const QJsonValue &json);
/// A JSON number, "NaN", "Infinity", "-Infinity" or decimal text.
[[nodiscard]] std::optional<double> readDouble(const QJsonValue &json);
/// A JSON number, or the text Proto3 JSON uses for NaN and the infinities.
[[nodiscard]] QJsonValue writeDouble(double number);
/// Base64 with the standard or the URL-safe alphabet, padded or not.
[[nodiscard]] std::optional<QByteArray> readBytes(const QJsonValue &json);
/// `null` or the enum's name "NULL_VALUE".
[[nodiscard]] bool isNullValue(const QJsonValue &json);
/// An object with numeric `latitude` in [-90, 90] and `longitude` in [-180, 180]; a missing
/// coordinate is 0, as Proto3 JSON leaves zeros out.
[[nodiscard]] std::optional<GeoPoint> readGeoPoint(const QJsonValue &json);

/// The range the hosted service stores: 0001-01-01T00:00:00Z to 9999-12-31T23:59:59.999999999Z.
inline constexpr qint64 minTimestampSeconds = -62'135'596'800;
inline constexpr qint64 maxTimestampSeconds = 253'402'300'799;
/// The same instant with its nanoseconds within [0, 10^9); nullopt when that instant lies outside
/// the stored range.
[[nodiscard]] std::optional<Timestamp> normalizedTimestamp(Timestamp timestamp);
/// RFC 3339 in UTC with 0, 3, 6 or 9 fractional digits, as the hosted service writes it; empty
/// for an instant outside the stored range, which has no such text.
[[nodiscard]] QString formatTimestamp(Timestamp timestamp);
/// RFC 3339 with up to nine fractional digits and a `Z` or an offset; nullopt unless the instant,
/// once the offset is applied, lies within the stored range.
[[nodiscard]] std::optional<Timestamp> parseTimestamp(const QString &text);

// Names.

/// The segments of a document or collection path; nullopt when a segment is empty, "." or "..".
[[nodiscard]] std::optional<QStringList> pathSegments(const QString &path);
/// `documentsRoot` + "/" + path when the path names a document (an even number of segments);
/// empty otherwise.
[[nodiscard]] QString documentName(const QString &documentsRoot, const QString &path);
/// A new document id: 20 random letters and digits, as the hosted service's clients make them.
[[nodiscard]] QString newDocumentId();
/// The path below "projects/{p}/databases/{d}/documents/" of a full document name.
[[nodiscard]] std::optional<QString> relativeDocumentPath(const QString &name);

// Field paths.

enum class FieldPathSyntax {
    /// As the REST API takes it: unquoted segments are simple names, anything else is quoted in
    /// backticks (with \` and \\ escaped).
    Strict,
    /// As the application writes it: unquoted segments may hold any character but a dot or a
    /// backtick; backticks still quote.
    Lenient,
};

/// A simple name ([A-Za-z_][A-Za-z0-9_]*): a field path segment that needs no backticks.
[[nodiscard]] bool isSimpleFieldName(const QString &segment);
/// The segments of a dotted field path; nullopt for an empty segment, an unclosed backtick or,
/// in the strict syntax, a segment that should have been quoted.
[[nodiscard]] std::optional<QStringList> splitFieldPath(const QString &path,
                                                        FieldPathSyntax syntax);
/// Joins segments in the strict syntax, quoting the ones that are not simple names.
[[nodiscard]] QString joinFieldPath(const QStringList &segments);

// Values.

/// A stored value in the typed form; references become full names below `documentsRoot`.
/// Write-only markers, arrays directly in arrays and timestamps outside the stored range fail
/// with "invalid-argument".
[[nodiscard]] Outcome<QJsonObject> encodeValue(const DocumentValue &value,
                                               const QString &documentsRoot);
[[nodiscard]] Outcome<QJsonObject> encodeFields(const DocumentData &data,
                                                const QString &documentsRoot);
/// A typed value as the service answers it; anything malformed (a timestamp outside the stored
/// range included) fails with "internal". Kinds this
/// reader does not know are passed over when a known kind stands beside them.
[[nodiscard]] Outcome<DocumentValue> decodeValue(const QJsonValue &json);
/// A `fields` map; missing or null is an empty document.
[[nodiscard]] Outcome<DocumentData> decodeFields(const QJsonValue &json);

} // namespace tavrix::platform::firestore_rest
