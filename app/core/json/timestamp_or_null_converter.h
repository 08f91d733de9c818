#pragma once

#include <optional>

#include <QJsonValue>

#include "core/errors/result.h"
#include "core/json/date_time.h"
#include "tavrix/platform/document_value.h"

/// Optional date fields stored as database timestamps. Reads, in this order: nothing (absent);
/// the backend's JSON form of a timestamp, a map with "_seconds" and "_nanoseconds" (the local
/// date-time at that millisecond, nanoseconds rounded half away from zero); a database
/// timestamp (its local date-time, to the microsecond); a date text (lenient ISO-8601, absent
/// when it does not parse); anything else is absent. A timestamp map whose values are not
/// numbers, whose seconds are not whole, or whose instant lies outside the range fails the read.
struct TimestampOrNullConverter {
    [[nodiscard]] static Result<std::optional<DateTime>> fromJson(const QJsonValue &value);
    [[nodiscard]] static Result<std::optional<DateTime>>
    fromDocument(const tavrix::platform::DocumentValue &value);

    /// The database timestamp of the same instant, from the date-time's microseconds.
    [[nodiscard]] static std::optional<tavrix::platform::Timestamp>
    toTimestamp(const std::optional<DateTime> &dateTime);
    /// JSON has no timestamp: it is written in the backend's {"_seconds", "_nanoseconds"} form,
    /// which `fromJson` reads back; null when absent.
    [[nodiscard]] static QJsonValue toJson(const std::optional<DateTime> &dateTime);
    [[nodiscard]] static tavrix::platform::DocumentValue
    toDocument(const std::optional<DateTime> &dateTime);

    // The codec interface of the JSON layer.
    [[nodiscard]] static Result<std::optional<DateTime>> read(const QJsonValue &value) {
        return fromJson(value);
    }
    [[nodiscard]] static Result<std::optional<DateTime>>
    read(const tavrix::platform::DocumentValue &value) {
        return fromDocument(value);
    }
};
