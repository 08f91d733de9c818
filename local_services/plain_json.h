#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavrix::local_services {

/// Plain JSON ↔ Firestore fields, for the seed file and for tests that write documents without
/// spelling out every `stringValue`. Plain JSON maps text, booleans, null, arrays and objects to
/// their Firestore kinds; whole numbers become integers and others doubles. Special objects:
/// - `{"$double": 12}`: a double even when whole;
/// - `{"$timestamp": "..."}`: RFC 3339, or relative to `now`: "now", "now-40d", "now+2h",
///   "now-30m", "now-2mo", "today 08:15", "today-1d 18:00", "today-3mo 09:00" (local time of day;
///   a month offset keeps the day of the month, or the month's last day when it has fewer), and
///   a year offset after it: "today+30d-35y 00:00" (29 February becomes 28 in other years);
/// - `{"$clock": "now-20m"}`: the local time of day as "HH:mm" text (same relative forms);
/// - `{"$key": "{month}"}`: a text with the placeholders of `expandPath` replaced.
namespace plain_json {

/// Converts a plain JSON object to Firestore fields; nothing with `error` set on bad input.
std::optional<QJsonObject> toFields(const QJsonObject &plain, const QDateTime &now, QString &error);
/// Converts Firestore fields back to plain JSON (timestamps as `{"$timestamp": ...}`).
QJsonObject fromFields(const QJsonObject &fields);

/// Replaces the date placeholders of a document path or key by the keys of `now`'s local date:
/// `{today}` (day key "07_03_2025"), `{today-3}` / `{today+1}` (days before / after today),
/// `{month}` (month key "3_2025"), `{month-2}` / `{month+1}` and `{previousMonth}` (`{month-1}`).
/// A placeholder of another form is an error: nothing comes back and `error` says which.
std::optional<QString> expandPath(const QString &path, const QDateTime &now, QString &error);

/// "07_03_2025": day and month with two digits and the year, joined by "_".
QString dayKey(const QDate &date);
/// "3_2025": month without leading zero, "_", the year.
QString monthKey(const QDate &date);

} // namespace plain_json
} // namespace tavrix::local_services
