/*
 * Reads and writes optional dates as YYYY-MM-DD text, for both QJsonValue and DocumentValue,
 * through the shared `readDateOnly` template that classifies values with `JsonAccess<V>`. An
 * absent value, or a text that does not begin with a date, reads as an empty optional. A wrong
 * value kind or an out-of-range date is an error. When writing, an empty optional becomes JSON
 * null or a default DocumentValue.
 */
#include "core/json/date_only_converter.h"

#include "core/json/json_access.h"
#include "core/json/json_codecs.h"

using namespace Qt::StringLiterals;
using tavrix::platform::DocumentValue;

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Callers pass only ASCII digits, at most four of them, so there is no digit check and no
// overflow.
qint64 digitsValue(QStringView text) {
    qint64 value = 0;
    for (QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

template <typename V>
Result<std::optional<DateTime>> readDateOnly(const V &value) {
    const JsonKind kind = JsonAccess<V>::kind(value);
    if (kind == JsonKind::Absent)
        return std::optional<DateTime>();
    if (kind != JsonKind::Text)
        return jsonTypeError(u"a date text", kind);
    return DateOnlyConverter::fromText(JsonAccess<V>::toText(value));
}

} // namespace

Result<std::optional<DateTime>> DateOnlyConverter::fromText(QStringView text) {
    // A text too short to hold a date counts as absent, not as an error.
    if (text.size() < 10)
        return std::optional<DateTime>();
    // Positions 4 and 7 must be "-" and all other positions ASCII digits. "2025-03-07T10:15"
    // passes, and only its first ten characters are read.
    for (int i = 0; i < 10; ++i) {
        const bool separator = i == 4 || i == 7;
        if (separator ? text[i] != u'-' : !isAsciiDigit(text[i]))
            return std::optional<DateTime>();
    }
    // This builds local midnight through `fromParts`, which rolls parts over: "2025-13-01" gives
    // 2026-01-01 and day "00" the month's last day before. "0000-01-01" falls outside the range
    // and becomes the error below.
    const auto date =
        DateTime::fromParts(false, digitsValue(text.sliced(0, 4)), digitsValue(text.sliced(5, 2)),
                            digitsValue(text.sliced(8, 2)));
    if (!date)
        return AppError::badData(u"\""_s + text.sliced(0, 10) +
                                 u"\" lies outside the dates the database stores"_s);
    return std::optional<DateTime>(*date);
}

QString DateOnlyConverter::toText(const DateTime &dateTime) {
    const QDate date = dateTime.date();
    // The astronomical year is padded to four digits, and the time of day is dropped.
    return QString::number(dateTime.year()).rightJustified(4, u'0') + u'-' +
           QString::number(date.month()).rightJustified(2, u'0') + u'-' +
           QString::number(date.day()).rightJustified(2, u'0');
}

Result<std::optional<DateTime>> DateOnlyConverter::fromJson(const QJsonValue &value) {
    return readDateOnly(value);
}

Result<std::optional<DateTime>> DateOnlyConverter::read(const DocumentValue &value) {
    return readDateOnly(value);
}

QJsonValue DateOnlyConverter::toJson(const std::optional<DateTime> &dateTime) {
    return dateTime ? QJsonValue(toText(*dateTime)) : QJsonValue(QJsonValue::Null);
}

DocumentValue DateOnlyConverter::toDocument(const std::optional<DateTime> &dateTime) {
    return dateTime ? DocumentValue(toText(*dateTime)) : DocumentValue();
}
