#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

namespace tavrix::local_services {

/// Firestore values as the REST API writes them: a JSON object with exactly one key
/// (`stringValue`, `integerValue`, ...). Documents keep their fields in this form, normalized,
/// so every value that leaves the server is already in the shape the hosted service answers with.
namespace firestore_value {

/// Largest nesting of maps and arrays a document may hold.
inline constexpr int maxDepth = 20;

/// A field name of the form `__…__`, which only the service itself may use.
bool isReservedName(const QString &name);

/// Checks one value from a request and returns it normalized (integers as decimal text,
/// timestamps in UTC with the stored microsecond precision). On failure returns nothing and
/// sets `error` to the message the hosted service gives.
std::optional<QJsonObject> normalize(const QJsonValue &value, QString &error, int depth = 0,
                                     bool insideArray = false);

/// Checks a `fields` map (field name → value). A missing or null map is an empty document.
std::optional<QJsonObject> normalizeFields(const QJsonValue &fields, QString &error, int depth = 0);

/// Whether maps and arrays nest at most `maxDepth` levels deep in `fields`, as `normalize`
/// demands of a request; what transforms and masks build is held to it too.
bool withinDepth(const QJsonObject &fields);

/// Position of a value's type in Firestore's cross-type ordering (null first, maps last).
int typeOrder(const QJsonObject &value);

/// The work comparisons take, counted as they go: one for each value compared (each element of
/// an array, each value of a map), one for each key of two maps compared (they are sorted), and
/// one more for each 512 characters of two texts or bytes compared. Once past `limit` a
/// comparison stops where it is; its answer then means nothing.
struct ComparisonWork {
    qint64 done = 0;
    qint64 limit = std::numeric_limits<qint64>::max();
    /// Counts `units` more; true once past the limit.
    bool add(qint64 units) {
        done += units;
        return done > limit;
    }
    [[nodiscard]] bool isOver() const { return done > limit; }
};

/// Three-way comparison with Firestore's ordering rules: types by `typeOrder`, integers and
/// doubles by numeric value (NaN first), strings by UTF-8 bytes, arrays and maps element-wise.
/// Counts into `work` when given.
int compare(const QJsonObject &a, const QJsonObject &b, ComparisonWork *work = nullptr);

/// Equality as the EQUAL / IN filters see it (1 equals 1.0; NaN equals nothing). Counts into
/// `work` when given: one for the two values, whatever their types.
bool equals(const QJsonObject &a, const QJsonObject &b, ComparisonWork *work = nullptr);

bool isNull(const QJsonObject &value);
bool isNaN(const QJsonObject &value);
bool isNumber(const QJsonObject &value);

std::optional<QJsonObject> valueAt(const QJsonObject &fields, const QStringList &path);
void setValueAt(QJsonObject &fields, const QStringList &path, const QJsonObject &value);
void removeValueAt(QJsonObject &fields, const QStringList &path);
/// Sets each of `paths` in `fields` to its value in `source`, or removes it where `source` has
/// none: what `setValueAt` and `removeValueAt` path by path would leave, but each map on the way
/// is taken out and put back once for all of its paths, so that many paths into one large map
/// cost about what the map does, not the map once per path.
void applyMask(QJsonObject &fields, const QJsonObject &source, const QList<QStringList> &paths);
/// Keeps only the given paths (a `mask`); paths that are absent are left out.
QJsonObject project(const QJsonObject &fields, const QList<QStringList> &paths);

/// RFC 3339 in UTC with 0, 3 or 6 fractional digits, as the hosted service prints it.
QString formatTimestamp(qint64 micros);
/// Firestore's range of timestamps in microseconds: 0001-01-01T00:00:00Z to
/// 9999-12-31T23:59:59.999999Z.
inline constexpr qint64 minTimestampMicros = -62135596800LL * 1000000;
inline constexpr qint64 maxTimestampMicros = 253402300799LL * 1000000 + 999999;
/// RFC 3339 with a `Z` or an offset; fractions beyond microseconds are truncated; nothing
/// outside Firestore's range (after the offset is applied).
std::optional<qint64> parseTimestamp(const QString &text);

/// `increment` of a transform: int + int saturates, any double makes a double; a current value
/// that is not a number counts as 0.
QJsonObject increment(const std::optional<QJsonObject> &current, const QJsonObject &operand);
QJsonObject maximum(const std::optional<QJsonObject> &current, const QJsonObject &operand);
QJsonObject minimum(const std::optional<QJsonObject> &current, const QJsonObject &operand);

QJsonObject nullValue();
QJsonObject timestampValue(qint64 micros);
QJsonObject stringValue(const QString &text);
QJsonObject integerValue(qint64 number);

/// Approximate stored size of a document's fields (names and values), for the 1 MiB limit.
qint64 storedSize(const QJsonObject &fields);
/// The same of one value.
qint64 storedValueSize(const QJsonObject &value);

} // namespace firestore_value
} // namespace tavrix::local_services
