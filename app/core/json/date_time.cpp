/*
 * Converts DateTime's microsecond count to and from calendar parts, ISO-8601 text and QDateTime.
 * UTC values are computed with integer arithmetic on Julian day numbers. Local values go through
 * QDateTime with Qt::LocalTime, so they depend on the system time zone; that works in
 * milliseconds, and the sub-millisecond part is added back separately. `parseIso8601` feeds its
 * captured text into `fromParts`, which normalises overflowing parts and checks the range before
 * any large multiplication. `format` reverses the path for output.
 */
#include "core/json/date_time.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <QTime>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 microsPerMilli = 1000;
// 86,400 seconds times 1,000,000 microseconds.
constexpr qint64 microsPerDay = 86'400'000'000;
// Subtracting this Julian day number turns a Julian day into days since the epoch, and adding it
// turns them back.
constexpr qint64 epochJulianDay = 2'440'588; // 1970-01-01
// Days since the epoch of the first and the last day of the accepted range; a local date-time
// may lie a day beyond either and still be in range as an instant.
constexpr qint64 firstEpochDay = -719'162; // 0001-01-01
constexpr qint64 lastEpochDay = 2'932'896; // 9999-12-31

// Rounds toward negative infinity: floorDiv(-1, 1000) is -1, where C++ division gives 0. Without
// it, instants just before the epoch would land on the wrong day.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The result takes the sign of b: floorMod(-1, 1000) is 999. This keeps the time of day positive
// for instants before the epoch.
qint64 floorMod(qint64 a, qint64 b) {
    return a - floorDiv(a, b) * b;
}

// QDate counts years without a year 0 (1 BC is -1); the data model counts astronomically.
int toQtYear(qint64 year) {
    // Year 0 becomes -1 and year -1 becomes -2; positive years are unchanged.
    return static_cast<int>(year <= 0 ? year - 1 : year);
}
int fromQtYear(int year) {
    return year < 0 ? year + 1 : year;
}

QString padded(qint64 value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

// Negative years keep four digits after the sign: -5 gives "-0005".
QString fourDigitYear(int year) {
    const QString digits = padded(qAbs(static_cast<qint64>(year)), 4);
    return year < 0 ? u"-"_s + digits : digits;
}

// This always writes a sign and six digits: 12345 gives "+012345".
QString sixDigitYear(int year) {
    return (year < 0 ? u"-"_s : u"+"_s) + padded(qAbs(static_cast<qint64>(year)), 6);
}

} // namespace

std::optional<DateTime> DateTime::fromMillisecondsSinceEpoch(qint64 millis, bool isUtc) {
    // Checked before the multiplication, which would overflow far outside the range.
    if (millis > maxMicrosecondsSinceEpoch / microsPerMilli ||
        millis < minMicrosecondsSinceEpoch / microsPerMilli)
        return std::nullopt;
    // With the checks above, millis × 1,000 stays within the range: max / 1,000 truncates to
    // 253,402,300,799,999.
    return DateTime{millis * microsPerMilli, isUtc};
}

DateTime DateTime::fromQDateTime(const QDateTime &dateTime) {
    // An offset is not kept, only the instant, so 10:00+02:00 becomes 08:00 UTC.
    const bool utc = dateTime.timeSpec() == Qt::UTC || dateTime.timeSpec() == Qt::OffsetFromUTC;
    return {dateTime.toMSecsSinceEpoch() * microsPerMilli, utc};
}

DateTime DateTime::currentLocal() {
    return {QDateTime::currentMSecsSinceEpoch() * microsPerMilli, false};
}

std::optional<DateTime> DateTime::fromParts(bool isUtc, qint64 year, qint64 month, qint64 day,
                                            qint64 hour, qint64 minute, qint64 second,
                                            qint64 millisecond, qint64 microsecond) {
    // Each part comes from at most a few digits of text; bound them so that the sums stay exact.
    constexpr qint64 bound = 1'000'000'000;
    // With every part within ±10⁹, the largest term, 10⁹ hours at 3.6×10⁹ microseconds each, is
    // about 3.6×10¹⁸, so the sum below stays within qint64.
    for (qint64 part : {year, month, day, hour, minute, second, millisecond, microsecond}) {
        if (part > bound || part < -bound)
            return std::nullopt;
    }
    // The month is folded into the year. Year 2025 with month 13 gives monthIndex 24,312, which is
    // year 2026, month 1; month 0 gives December of the year before.
    const qint64 monthIndex = year * 12 + (month - 1);
    const qint64 normalizedYear = floorDiv(monthIndex, 12);
    const int normalizedMonth = static_cast<int>(floorMod(monthIndex, 12)) + 1;
    // Years this far out are well past the accepted range anyway. The bound keeps the int cast in
    // `toQtYear` and the QDate construction within their limits.
    if (normalizedYear > 400'000 || normalizedYear < -400'000)
        return std::nullopt;

    const qint64 timeMicros =
        ((hour * 60 + minute) * 60 + second) * 1'000'000 + millisecond * 1000 + microsecond;
    // Time beyond one day becomes whole days: hour 25 gives extraDays 1 and microsOfDay 3.6×10⁹,
    // which is 01:00.
    const qint64 extraDays = floorDiv(timeMicros, microsPerDay);
    const qint64 microsOfDay = floorMod(timeMicros, microsPerDay);

    const QDate firstOfMonth(toQtYear(normalizedYear), normalizedMonth, 1);
    // The day is added as an offset from the first of the month, so day 0 is the last day of the
    // previous month and day 32 falls in the next month.
    const qint64 julianDay = firstOfMonth.toJulianDay() + (day - 1) + extraDays;
    const qint64 epochDay = julianDay - epochJulianDay;
    // Before any multiplication: ten digits of a basic-form date once gave a year of 374,000,
    // whose microseconds overflow.
    if (epochDay > lastEpochDay + 1 || epochDay < firstEpochDay - 1)
        return std::nullopt;

    qint64 micros = 0;
    if (isUtc) {
        micros = epochDay * microsPerDay + microsOfDay;
    } else {
        // microsOfDay / 1,000 is at most 86,399,999, so it fits an int. Qt::LocalTime lets Qt
        // apply the system zone, including daylight saving.
        const QDateTime local(
            QDate::fromJulianDay(julianDay),
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(microsOfDay / microsPerMilli)),
            Qt::LocalTime);
        // QDateTime keeps milliseconds only, so the remaining microseconds are added back after
        // the conversion.
        micros = local.toMSecsSinceEpoch() * microsPerMilli + microsOfDay % microsPerMilli;
    }
    // This exact check on the instant is what rejects local midnight of 0001-01-01 in zones east
    // of UTC.
    if (!isInRange(micros))
        return std::nullopt;
    return DateTime{micros, isUtc};
}

Result<std::optional<DateTime>> DateTime::parseIso8601(QStringView text) {
    // [0-9] rather than \d: QRegularExpression's \d also matches digits of other scripts.
    static const QRegularExpression pattern(
        uR"(^([+-]?[0-9]{4,6})-?([0-9][0-9])-?([0-9][0-9]))"
        uR"((?:[ T]([0-9][0-9])(?::?([0-9][0-9])(?::?([0-9][0-9])(?:[.,]([0-9]+))?)?)?)"
        uR"(( ?[zZ]| ?([-+])([0-9][0-9])(?::?([0-9][0-9]))?)?)?$)"_s);
    // The groups are: 1 the year with an optional sign, 2 the month, 3 the day, 4 to 6 hour,
    // minute and second, 7 the fraction, 8 the whole zone, 9 to 11 the offset sign, hours and
    // minutes. The "-" and ":" separators are optional, so "20250307T101500Z" matches too.
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::optional<DateTime>();
    // Recognised, so that a wider year is refused rather than read as no date at all: the
    // database stores the years 0001 to 9999 only.
    if (match.capturedView(1).size() != 4)
        return AppError::badData(u"\""_s + text + u"\" has a year outside 0001-9999"_s);

    // Optional groups that did not match count as 0, so "2025-03-07" gives midnight.
    const auto number = [&match](int group) -> qint64 {
        const QStringView captured = match.capturedView(group);
        return captured.isEmpty() ? 0 : captured.toLongLong();
    };
    qint64 minute = number(5);
    // The fraction: its first six digits, padded with zeros; the rest is ignored.
    qint64 fraction = 0;
    const QStringView fractionText = match.capturedView(7);
    // ".5" becomes 500,000 microseconds and ".1234567" becomes 123,456.
    for (int i = 0; i < 6; ++i)
        fraction = fraction * 10 + (i < fractionText.size() ? fractionText[i].digitValue() : 0);

    bool isUtc = false;
    // Either "Z" or an offset fills group 8, and both make a UTC value.
    if (match.hasCaptured(8) && !match.capturedView(8).isEmpty()) {
        isUtc = true;
        if (match.hasCaptured(9) && !match.capturedView(9).isEmpty()) {
            const qint64 sign = match.capturedView(9) == u"-" ? -1 : 1;
            // The offset is subtracted from the minutes, and `fromParts` rolls the result over:
            // "10:15+02:00" gives minute 15 - 120 = -105, which is 08:15 UTC.
            minute -= sign * (number(10) * 60 + number(11));
        }
    }
    // The six-digit fraction is split: 123,456 becomes 123 milliseconds and 456 microseconds.
    const auto dateTime = fromParts(isUtc, number(1), number(2), number(3), number(4), minute,
                                    number(6), fraction / 1000, fraction % 1000);
    if (!dateTime)
        return AppError::badData(u"\""_s + text +
                                 u"\" lies outside 0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z"_s);
    return std::optional<DateTime>(*dateTime);
}

qint64 DateTime::millisecondsSinceEpoch() const {
    // This is a floor, so -1 microsecond gives -1 millisecond, the millisecond that contains it.
    return floorDiv(microsecondsSinceEpoch, microsPerMilli);
}

QDateTime DateTime::toQDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(),
                                          isUtc ? Qt::UTC : Qt::LocalTime);
}

QDate DateTime::date() const {
    // UTC dates come from integer arithmetic on the day count; local dates need the system zone
    // through QDateTime.
    if (isUtc)
        return QDate::fromJulianDay(epochJulianDay +
                                    floorDiv(microsecondsSinceEpoch, microsPerDay));
    return toQDateTime().date();
}

int DateTime::year() const {
    return fromQtYear(date().year());
}

QString DateTime::toIso8601String() const {
    return format(u'T', true);
}

QString DateTime::toString() const {
    return format(u' ', false);
}

QString DateTime::format(QChar separator, bool wideYears) const {
    QDate day;
    qint64 millisOfDay = 0;
    if (isUtc) {
        day = date();
        // floorMod keeps the time of day positive for instants before the epoch.
        millisOfDay = floorMod(microsecondsSinceEpoch, microsPerDay) / microsPerMilli;
    } else {
        const QDateTime local = toQDateTime();
        day = local.date();
        millisOfDay = local.time().msecsSinceStartOfDay();
    }
    const int year = fromQtYear(day.year());
    // This is the sub-millisecond part, appended only when it is not zero: 10:15:00.000250.
    const qint64 micros = floorMod(microsecondsSinceEpoch, microsPerMilli);

    QString text =
        wideYears && (year < -9999 || year > 9999) ? sixDigitYear(year) : fourDigitYear(year);
    text += u'-' + padded(day.month(), 2) + u'-' + padded(day.day(), 2) + separator +
            padded(millisOfDay / 3'600'000, 2) + u':' + padded(millisOfDay / 60'000 % 60, 2) +
            u':' + padded(millisOfDay / 1000 % 60, 2) + u'.' + padded(millisOfDay % 1000, 3);
    if (micros != 0)
        text += padded(micros, 3);
    if (isUtc)
        text += u'Z';
    return text;
}

size_t qHash(const DateTime &dateTime, size_t seed) {
    // Both fields are hashed, matching the defaulted `operator==`, which compares both.
    return qHashMulti(seed, dateTime.microsecondsSinceEpoch, dateTime.isUtc);
}
