#pragma once

#include <optional>

#include <QJsonValue>

#include "core/errors/result.h"
#include "core/json/date_time.h"
#include "tavrix/platform/document_value.h"

/// Optional date-times stored as ISO-8601 extended text (date_of_registration): read with the
/// lenient ISO-8601 parsing, where a text that does not parse, or a value that is not text, fails
/// the read; written as 2025-03-07T10:15:00.000 (microseconds only when not zero, "Z" for UTC).
struct Iso8601TextConverter {
    [[nodiscard]] static Result<std::optional<DateTime>> read(const QJsonValue &value);
    [[nodiscard]] static Result<std::optional<DateTime>>
    read(const tavrix::platform::DocumentValue &value);
    [[nodiscard]] static QJsonValue toJson(const std::optional<DateTime> &dateTime);
    [[nodiscard]] static tavrix::platform::DocumentValue
    toDocument(const std::optional<DateTime> &dateTime);
};
