#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

/// The months of the invoices page: which document ids are months, their order and the month
/// shown first.
namespace invoice_month_rules {

/// Whether `id` is a month key as the backend names its month documents: the month 1 to 12
/// without a leading zero, "_", the four-digit year (3_2025).
[[nodiscard]] bool isMonthKey(const QString &id);

/// The month keys among `ids`, newest first, each once; ids that are no month key are left out.
[[nodiscard]] QStringList monthsNewestFirst(const QStringList &ids);

/// The month shown first: the current month when it is listed, else the newest listed month
/// before it, else (every listed month lies ahead, the clock being behind) the oldest listed
/// one. With nothing listed, the current month's key.
[[nodiscard]] QString initialMonth(const QStringList &months, QDate today);

} // namespace invoice_month_rules
