/*
 * Turns sales data into what the sales views show: preview lines for a sale, top-selling rankings,
 * pie sections with sizes and labels, and page slices. Both rankings sum counts by name in
 * `RunningTotals`, in first-seen order, and then `best` sorts them and gives each rank a colour.
 * Paging works from `pageSize`: `pageCount`, then `shownPage` clamps a stored page, then
 * `pageRange` gives the slice.
 */
#include "features/sales/domain/sales_insights.h"

#include <algorithm>
#include <limits>

#include <QHash>

#include "features/sales/domain/sales_rules.h"

using namespace Qt::StringLiterals;

namespace sales_insights {

namespace {

// `best` indexes this list by rank, so it needs a colour for every rank it takes.
const QList<QColor> &subscriptionRankColors() {
    static const QList<QColor> colors{QColor(0x14, 0xB8, 0xA6), QColor(0x52, 0x9D, 0xFF),
                                      QColor(0x1D, 0x9B, 0xF0), QColor(0xD6, 0x67, 0xF1)};
    return colors;
}

/// Totals by name in first-seen order, then the best four, a stable sort keeping equal totals in
/// first-seen order.
QList<TopSellingEntry> best(const QList<std::pair<QString, qint64>> &totals,
                            const QList<QColor> &colors) {
    // Sorted in descending order, for example (A,3),(B,5),(C,3) becomes B, A, C.
    QList<std::pair<QString, qint64>> sorted = totals;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QList<TopSellingEntry> entries;
    for (qsizetype rank = 0; rank < std::min<qsizetype>(sorted.size(), topSellingCount); ++rank)
        entries.append({sorted[rank].first, shownCount(sorted[rank].second), colors.at(rank)});
    return entries;
}

class RunningTotals {
public:
    void add(const QString &name, qint64 count) {
        // Unnamed entries are skipped, so they never form a group of their own.
        if (name.isEmpty())
            return;
        // `m_index` maps a name to its place in `m_totals`, so a repeated name adds to its first
        // entry.
        const auto found = m_index.constFind(name);
        if (found == m_index.cend()) {
            m_index.insert(name, m_totals.size());
            m_totals.append({name, count});
        } else {
            m_totals[*found].second += count;
        }
    }
    [[nodiscard]] const QList<std::pair<QString, qint64>> &totals() const { return m_totals; }

private:
    QHash<QString, qsizetype> m_index;
    QList<std::pair<QString, qint64>> m_totals;
};

} // namespace

QStringList previewItemLabels(const ProductSale &sale) {
    // A sale without items shows the seller's admin id as its only line.
    if (sale.items.isEmpty())
        return {sale.soldByAdminId};
    QStringList lines;
    for (const ProductSaleItem &item : sale.items)
        lines.append(u"%1x %2"_s.arg(item.quantity).arg(item.name));
    // More than five lines become four lines plus "...", so seven items show four lines and "...";
    // exactly five lines are kept as they are.
    if (lines.size() > 5) {
        lines = lines.mid(0, 4);
        lines.append(u"..."_s);
    }
    return lines;
}

int shownCount(qint64 count) {
    // Negative counts become 0, and counts above the int range are capped.
    return int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
}

double sharePercentage(qint64 count, qint64 total) {
    return total == 0 ? 0.0 : double(count) / double(total) * 100.0;
}

QList<TopSellingEntry> topSellingSubscriptions(const QList<SubscriptionPieEntry> &card,
                                               const QList<SubscriptionPieEntry> &cash) {
    RunningTotals totals;
    // Card entries are read before cash entries, so a name found in both ranks by its card
    // position when totals tie.
    for (const auto *list : {&card, &cash}) {
        for (const SubscriptionPieEntry &entry : *list)
            totals.add(entry.subscriptionName, entry.appearances);
    }
    return best(totals.totals(), subscriptionRankColors());
}

QList<TopSellingEntry> topSellingProducts(const QList<ProductSale> &sales) {
    RunningTotals totals;
    for (const ProductSale &sale : sales) {
        for (const ProductSaleItem &item : sale.items)
            totals.add(item.name, item.quantity);
    }
    return best(totals.totals(), sales_rules::piePalette().mid(0, topSellingCount));
}

double pieSectionsSpace(qsizetype count) {
    return count < 5 ? 5.0 : 2.0;
}

double pieMinimumVisualValue(qint64 totalAppearances) {
    // The minimum is 2% of the total, but at least 1: a total of 200 gives 4, and a total of 20
    // gives 1.
    return totalAppearances == 0 ? 0.0 : std::max(0.02 * double(totalAppearances), 1.0);
}

bool shouldHideSectionTitle(qsizetype count, double percentage) {
    if (count <= 5)
        return false;
    if (count <= 7)
        return percentage < 5;
    if (count <= 9)
        return percentage < 6;
    return percentage < 7;
}

QList<PieChartSection> pieSections(const QList<SubscriptionPieEntry> &entries, int touchedIndex) {
    if (entries.isEmpty())
        return {{u"0"_s, 1.0, QColor(0xC5, 0xC6, 0xD0)}};
    qint64 total = 0;
    for (const SubscriptionPieEntry &entry : entries)
        total += entry.appearances;
    const double minimum = pieMinimumVisualValue(total);
    const bool raiseSmall = entries.size() >= 5;
    QList<PieChartSection> sections;
    sections.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const SubscriptionPieEntry &entry = entries[i];
        PieChartSection section;
        double value = std::max(0.0, double(entry.appearances));
        // A zero count gets a tiny positive size, so the section still exists. With five or more
        // entries, small counts are raised to the minimum; for example, a count of 1 out of 200 is
        // drawn as 4. The percentage still uses the true count.
        if (value == 0)
            value = 0.0001;
        else if (raiseSmall && value < minimum)
            value = minimum;
        section.value = value;
        const double percentage =
            total == 0 ? 0.0 : double(entry.appearances) / double(total) * 100.0;
        if (i == touchedIndex)
            section.label = entry.subscriptionName;
        else if (!shouldHideSectionTitle(entries.size(), percentage))
            section.label = QString::number(entry.appearances);
        section.color = entry.color.isValid() ? entry.color : QColor(0xD1, 0x20, 0x26);
        sections.append(section);
    }
    return sections;
}

int pageCount(qsizetype count) {
    // Division rounding up, never below one page: 0 items give 1 page.
    return int(std::max<qsizetype>(1, (count + pageSize - 1) / pageSize));
}

int shownPage(int stored, qsizetype count) {
    return std::clamp(stored, 1, pageCount(count));
}

std::pair<qsizetype, qsizetype> pageRange(int shown, qsizetype count) {
    const qsizetype first = qsizetype(shown - 1) * pageSize;
    // A page outside the items gives the empty range {0, 0}; otherwise the range is half-open,
    // from first up to but not including the end.
    if (first >= count || first < 0)
        return {0, 0};
    return {first, std::min<qsizetype>(first + pageSize, count)};
}

} // namespace sales_insights
