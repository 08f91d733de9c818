#pragma once

#include <optional>

#include <QJsonValue>

#include "core/errors/result.h"
#include "core/json/date_time.h"
#include "tavrix/platform/document_value.h"

/// Optional dates stored as date texts (YYYY-MM-DD). Reading takes the text's leading
/// four digits, "-", two digits, "-", two digits (anything may follow, such as a time) as a local
/// date at midnight, parts out of range rolling over (month 13 is January of the next year); a
/// text that does not begin so is absent, a value that is not text or a date outside the range
/// the database stores (year 0000, say) fails the read. Writing drops the time of day.
struct DateOnlyConverter {
    /// Absent for a text that does not begin with a date.
    [[nodiscard]] static Result<std::optional<DateTime>> fromText(QStringView text);
    [[nodiscard]] static QString toText(const DateTime &dateTime);

    [[nodiscard]] static Result<std::optional<DateTime>> fromJson(const QJsonValue &value);
    [[nodiscard]] static QJsonValue toJson(const std::optional<DateTime> &dateTime);

    // The codec interface of the JSON layer.
    [[nodiscard]] static Result<std::optional<DateTime>> read(const QJsonValue &value) {
        return fromJson(value);
    }
    [[nodiscard]] static Result<std::optional<DateTime>>
    read(const tavrix::platform::DocumentValue &value);
    [[nodiscard]] static tavrix::platform::DocumentValue
    toDocument(const std::optional<DateTime> &dateTime);
};
