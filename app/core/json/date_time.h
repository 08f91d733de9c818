#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include "core/errors/result.h"

/// A point in time as the data model keeps it: microseconds since the Unix epoch and whether it is
/// a UTC or a local date-time. QDateTime keeps milliseconds only and compares instants whatever its
/// time spec; records compare, hash and cache both, so they need a value that keeps them.
struct DateTime {
    qint64 microsecondsSinceEpoch = 0;
    bool isUtc = false;

    bool operator==(const DateTime &) const = default;

    /// The range the database stores, and so the range every reader accepts:
    /// 0001-01-01T00:00:00Z to 9999-12-31T23:59:59.999999Z.
    static constexpr qint64 minMicrosecondsSinceEpoch = -62'135'596'800'000'000;
    static constexpr qint64 maxMicrosecondsSinceEpoch = 253'402'300'799'999'999;
    [[nodiscard]] static constexpr bool isInRange(qint64 micros) {
        return micros >= minMicrosecondsSinceEpoch && micros <= maxMicrosecondsSinceEpoch;
    }

    [[nodiscard]] static DateTime fromMicrosecondsSinceEpoch(qint64 micros, bool isUtc = false) {
        return {micros, isUtc};
    }
    /// Absent when `millis` lies outside the accepted range.
    [[nodiscard]] static std::optional<DateTime> fromMillisecondsSinceEpoch(qint64 millis,
                                                                            bool isUtc = false);
    /// Keeps the instant; a QDateTime in UTC or with an offset becomes UTC, any other local.
    [[nodiscard]] static DateTime fromQDateTime(const QDateTime &dateTime);
    [[nodiscard]] static DateTime currentLocal();

    /// The local (or UTC) date-time of the given calendar parts. Parts out of their range roll over
    /// the way calendar arithmetic does (month 13 is January of the next year, day 0 the last day
    /// of the month before, hour 25 one o'clock the next day). Absent outside the accepted range
    /// (the instant counts, so local midnight of 0001-01-01 east of UTC is outside).
    [[nodiscard]] static std::optional<DateTime>
    fromParts(bool isUtc, qint64 year, qint64 month, qint64 day, qint64 hour = 0, qint64 minute = 0,
              qint64 second = 0, qint64 millisecond = 0, qint64 microsecond = 0);

    /// Lenient ISO-8601: a date (extended or basic form), optionally a time after "T" or a blank
    /// (minutes, seconds and a fraction of any length optional; digits after the sixth of the
    /// fraction are ignored) and a zone ("Z", or an offset such as +02:00, which gives the UTC
    /// date-time). Without a zone the text is a local date-time. Absent when the text is no such
    /// date; an error (bad data) when it is one outside the accepted range, a year written with
    /// five or six digits or a sign included.
    [[nodiscard]] static Result<std::optional<DateTime>> parseIso8601(QStringView text);

    /// Floor of the microseconds divided by 1,000.
    [[nodiscard]] qint64 millisecondsSinceEpoch() const;
    /// Milliseconds precision; Qt::UTC or Qt::LocalTime as the flag says.
    [[nodiscard]] QDateTime toQDateTime() const;
    [[nodiscard]] DateTime toLocal() const { return {microsecondsSinceEpoch, false}; }
    [[nodiscard]] DateTime toUtc() const { return {microsecondsSinceEpoch, true}; }
    /// The calendar date in the date-time's own zone (local or UTC).
    [[nodiscard]] QDate date() const;
    /// The year in the date-time's own zone, counted astronomically (the year before 1 is 0).
    [[nodiscard]] int year() const;

    /// ISO-8601 extended text: 2025-03-07T10:15:00.000, three more digits when the microseconds
    /// are not zero, and "Z" for a UTC date-time.
    [[nodiscard]] QString toIso8601String() const;
    /// The same with a blank instead of the "T": the form records show in their text form.
    [[nodiscard]] QString toString() const;

private:
    [[nodiscard]] QString format(QChar separator, bool wideYears) const;
};

size_t qHash(const DateTime &dateTime, size_t seed = 0);
