/*
 * Reads and writes optional date-times as ISO-8601 text, for both JSON and document values,
 * through the shared `readIsoText` template. An absent value reads as an empty optional. Unlike
 * `DateOnlyConverter`, a text that is not a date fails the read. An empty optional is written as
 * JSON null or a default DocumentValue.
 */
#include "core/json/iso8601_text_converter.h"

#include "core/json/json_access.h"
#include "core/json/json_codecs.h"

using namespace Qt::StringLiterals;
using tavrix::platform::DocumentValue;

namespace {

template <typename V>
Result<std::optional<DateTime>> readIsoText(const V &value) {
    const JsonKind kind = JsonAccess<V>::kind(value);
    if (kind == JsonKind::Absent)
        return std::optional<DateTime>();
    if (kind != JsonKind::Text)
        return jsonTypeError(u"an ISO-8601 date text", kind);
    const QString text = JsonAccess<V>::toText(value);
    auto dateTime = DateTime::parseIso8601(text);
    // A successful parse with an empty optional means the text did not match the pattern, and that
    // becomes bad data. Range and year errors from `parseIso8601` pass through unchanged.
    if (dateTime && !dateTime.value())
        return AppError::badData(u"\""_s + text + u"\" is not an ISO-8601 date"_s);
    return dateTime;
}

} // namespace

Result<std::optional<DateTime>> Iso8601TextConverter::read(const QJsonValue &value) {
    return readIsoText(value);
}

Result<std::optional<DateTime>> Iso8601TextConverter::read(const DocumentValue &value) {
    return readIsoText(value);
}

QJsonValue Iso8601TextConverter::toJson(const std::optional<DateTime> &dateTime) {
    // The "T" form is written with microsecond digits only when they are not zero, and with "Z"
    // only for UTC values.
    return dateTime ? QJsonValue(dateTime->toIso8601String()) : QJsonValue(QJsonValue::Null);
}

DocumentValue Iso8601TextConverter::toDocument(const std::optional<DateTime> &dateTime) {
    return dateTime ? DocumentValue(dateTime->toIso8601String()) : DocumentValue();
}
