/*
 * Turns a list of document ids into the month keys the invoices page shows, and picks the month it
 * opens first. monthOf is the single test for a key, and both public functions filter their input
 * through it. It parses the id with TransformDateController and accepts it only when formatting
 * the parsed month gives back exactly the same text.
 */
#include "features/invoices/domain/invoice_month_rules.h"

#include <algorithm>
#include <optional>

#include "core/dates/transform_date_controller.h"

namespace invoice_month_rules {

namespace {

/// The first day of the month a canonical key names.
std::optional<QDate> monthOf(const QString &id) {
    const auto first = TransformDateController::parseMonthKey(id);
    // The round trip rejects any id that parses but is written differently from the key monthKeyOf
    // would make.
    if (!first || TransformDateController::monthKeyOf(*first) != id)
        return std::nullopt;
    return first;
}

} // namespace

bool isMonthKey(const QString &id) {
    return monthOf(id).has_value();
}

QStringList monthsNewestFirst(const QStringList &ids) {
    QList<std::pair<QDate, QString>> months;
    for (const QString &id : ids) {
        const auto first = monthOf(id);
        if (!first)
            continue;
        // Each id is kept once, at its first occurrence.
        const bool isListed = std::any_of(months.cbegin(), months.cend(),
                                          [&id](const auto &month) { return month.second == id; });
        if (!isListed)
            months.append({*first, id});
    }
    // Descending by first day: 1_2025, 12_2024, 3_2025 become 3_2025, 1_2025, 12_2024. Ids with
    // equal dates keep their input order.
    std::stable_sort(months.begin(), months.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList keys;
    keys.reserve(months.size());
    for (const auto &month : months)
        keys.append(month.second);
    return keys;
}

QString initialMonth(const QStringList &months, QDate today) {
    // Comparisons use first days of months: with today 15 March 2025, 3_2025 is not ahead but
    // 4_2025 is.
    const QDate current(today.year(), today.month(), 1);
    std::optional<std::pair<QDate, QString>> newestNotAhead;
    std::optional<std::pair<QDate, QString>> oldest;
    for (const QString &id : months) {
        const auto first = monthOf(id);
        if (!first)
            continue;
        if (*first <= current && (!newestNotAhead || *first > newestNotAhead->first))
            newestNotAhead = {{*first, id}};
        if (!oldest || *first < oldest->first)
            oldest = {{*first, id}};
    }
    if (newestNotAhead)
        return newestNotAhead->second;
    if (oldest)
        return oldest->second;
    // With no valid key in `months`, the current month's key is returned even though it is not
    // listed.
    return TransformDateController::monthKeyOf(today);
}

} // namespace invoice_month_rules
