/*
 * Reads an optional date-time from JSON values or database documents, and writes it back, for
 * fields declared with jsonField<TimestampOrNullConverter>. readTimestamp accepts three shapes: a
 * {"_seconds", "_nanoseconds"} object, a database timestamp, or ISO 8601 text. Any other kind,
 * including an object that lacks either key, reads as no date rather than as an error. Writing
 * goes through toTimestamp, which gives the object form in JSON and a timestamp in documents, and
 * the reader accepts both of these again.
 */
#include "core/json/timestamp_or_null_converter.h"

#include <cmath>

#include "core/json/json_access.h"

using namespace Qt::StringLiterals;
using tavrix::platform::DocumentValue;
using tavrix::platform::Timestamp;

namespace {

// A whole number, whether stored as an integer or as a real without a fraction.
template <typename V>
std::optional<qint64> wholeNumber(const V &value) {
    if (JsonAccess<V>::kind(value) != JsonKind::Number)
        return std::nullopt;
    if (const auto exact = JsonAccess<V>::toExactInteger(value))
        return exact;
    const double real = JsonAccess<V>::toReal(value);
    // A real counts only if it is finite and whole and at most 9e15 in size, which stays below
    // 2^53, where a double still holds every whole number exactly.
    if (!std::isfinite(real) || std::trunc(real) != real || std::abs(real) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(real);
}

template <typename V>
Result<std::optional<DateTime>> fromTimestampMap(const typename JsonAccess<V>::Object &map) {
    const V seconds = JsonAccess<V>::member(map, u"_seconds"_s);
    // The nanoseconds only need to be a number; a fraction is allowed, and so is a count above one
    // second.
    const V nanoseconds = JsonAccess<V>::member(map, u"_nanoseconds"_s);
    const auto wholeSeconds = wholeNumber(seconds);
    if (!wholeSeconds || JsonAccess<V>::kind(nanoseconds) != JsonKind::Number)
        return AppError::badData(u"a timestamp needs whole \"_seconds\" and numeric "
                                 "\"_nanoseconds\""_s);
    // Precision below a millisecond is lost: 1,500,000 ns gives 1.5, which std::round takes away
    // from zero to 2 ms.
    const double millisOfNanos = std::round(JsonAccess<V>::toReal(nanoseconds) / 1'000'000.0);
    // Bounded before the sum below, which must not overflow; the range itself is checked after.
    constexpr qint64 limit = DateTime::maxMicrosecondsSinceEpoch / 1000;
    // With both terms at most limit, which is no more than the qint64 maximum divided by 1000, the
    // sum on the next line fits in qint64.
    if (!std::isfinite(millisOfNanos) || std::abs(millisOfNanos) > double(limit) ||
        *wholeSeconds > limit / 1000 || *wholeSeconds < -limit / 1000)
        return AppError::badData(u"timestamp out of range"_s);
    const auto dateTime = DateTime::fromMillisecondsSinceEpoch(*wholeSeconds * 1000 +
                                                               static_cast<qint64>(millisOfNanos));
    if (!dateTime)
        return AppError::badData(u"timestamp out of range"_s);
    return std::optional<DateTime>(*dateTime);
}

template <typename V>
Result<std::optional<DateTime>> readTimestamp(const V &value) {
    switch (JsonAccess<V>::kind(value)) {
    case JsonKind::Object: {
        const auto map = JsonAccess<V>::toObject(value);
        // The object needs both keys; an object that lacks either one reads as no date.
        if (JsonAccess<V>::contains(map, u"_seconds"_s) &&
            JsonAccess<V>::contains(map, u"_nanoseconds"_s))
            return fromTimestampMap<V>(map);
        return std::optional<DateTime>();
    }
    case JsonKind::Timestamp: {
        // The database keeps to the range; a timestamp made in memory need not.
        const auto timestamp = JsonAccess<V>::toTimestamp(value);
        // The whole seconds are bounded first, at one past the range, before isInRange checks the
        // finer microsecond count.
        constexpr qint64 secondsLimit = DateTime::maxMicrosecondsSinceEpoch / 1'000'000 + 1;
        if (timestamp.seconds > secondsLimit || timestamp.seconds < -secondsLimit ||
            !DateTime::isInRange(timestamp.toMicrosecondsSinceEpoch()))
            return AppError::badData(u"timestamp out of range"_s);
        return std::optional<DateTime>(
            DateTime::fromMicrosecondsSinceEpoch(timestamp.toMicrosecondsSinceEpoch()));
    }
    case JsonKind::Text:
        // The text goes to parseIso8601, whose result becomes the result of the read.
        return DateTime::parseIso8601(JsonAccess<V>::toText(value));
    default:
        // Null, flags, lists and bare numbers all read as no date; an epoch number is not taken as
        // a timestamp.
        return std::optional<DateTime>();
    }
}

} // namespace

Result<std::optional<DateTime>> TimestampOrNullConverter::fromJson(const QJsonValue &value) {
    return readTimestamp(value);
}

Result<std::optional<DateTime>> TimestampOrNullConverter::fromDocument(const DocumentValue &value) {
    return readTimestamp(value);
}

std::optional<Timestamp>
TimestampOrNullConverter::toTimestamp(const std::optional<DateTime> &dateTime) {
    if (!dateTime)
        return std::nullopt;
    return Timestamp::fromMicrosecondsSinceEpoch(dateTime->microsecondsSinceEpoch);
}

QJsonValue TimestampOrNullConverter::toJson(const std::optional<DateTime> &dateTime) {
    const auto timestamp = toTimestamp(dateTime);
    if (!timestamp)
        return QJsonValue::Null;
    // This is the same pair that fromTimestampMap reads, so a written value reads back rounded to
    // the millisecond.
    return QJsonObject{{u"_seconds"_s, timestamp->seconds},
                       {u"_nanoseconds"_s, timestamp->nanoseconds}};
}

DocumentValue TimestampOrNullConverter::toDocument(const std::optional<DateTime> &dateTime) {
    const auto timestamp = toTimestamp(dateTime);
    // No date becomes an empty DocumentValue, the same value that the optional codec writes for
    // nothing.
    return timestamp ? DocumentValue(*timestamp) : DocumentValue();
}
