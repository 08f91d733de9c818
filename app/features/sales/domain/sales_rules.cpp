/*
 * Implements the sales page's pure rules. Price texts are read into amounts and summed to two
 * decimals. Payments and point-of-sale sales are stable-sorted newest first, with undated items
 * last. Payment fields are matched against a prepared search text. Payments are grouped by
 * subscription title into pie entries coloured from a fixed palette. Nothing keeps state between
 * calls except the palette, which is built once on first use.
 */
#include "features/sales/domain/sales_rules.h"

#include <algorithm>

#include "core/common_algorithms/number_formats.h"

using namespace Qt::StringLiterals;

namespace sales_rules {

namespace {

/// Later dates first; an undated item after every dated one.
template <typename T, typename DateOf>
void sortByDateDescending(QList<T> &items, DateOf dateOf) {
    // The stable sort keeps items of equal date, and all undated items, in their incoming order.
    // An undated `a` is never placed before anything, and an undated `b` always comes after a
    // dated `a`. So two undated items compare equal, and the comparator stays a valid ordering.
    std::stable_sort(items.begin(), items.end(), [&dateOf](const T &a, const T &b) {
        const auto &first = dateOf(a);
        const auto &second = dateOf(b);
        if (!first)
            return false;
        if (!second)
            return true;
        return first->toQDateTime() > second->toQDateTime();
    });
}

} // namespace

const QList<QColor> &piePalette() {
    // A function-local static, initialised on the first call and shared afterwards. Callers index
    // it modulo its size, so the list can change length without further changes.
    static const QList<QColor> palette{
        QColor(0x8F, 0xD3, 0xC7), QColor(0x7C, 0xC9, 0xE8), QColor(0x93, 0xA8, 0xE8),
        QColor(0xB7, 0xA1, 0xDB), QColor(0xD8, 0xA7, 0xC7), QColor(0xE3, 0xB3, 0x8A),
        QColor(0xA8, 0xC9, 0xB0), QColor(0x9F, 0xE3, 0xB1),
    };
    return palette;
}

double paymentAmount(const SubscriptionPaymentEntryModel &payment) {
    const QString price = payment.subscriptionPrice.value_or(QString());
    // Keeps the text before the first space: "45,50 RON" gives "45,50", which reads as 45.5. "RON
    // 45" gives "RON", and an absent price gives empty text; neither converts, so both count as 0.
    QString first = price.section(u' ', 0, 0);
    first.replace(u',', u'.');
    bool ok = false;
    const double amount = first.toDouble(&ok);
    return ok ? amount : 0;
}

double sumSubscriptionPayments(const QList<SubscriptionPaymentEntryModel> &payments) {
    double sum = 0;
    for (const auto &payment : payments)
        sum += paymentAmount(payment);
    // Rounded only once, after every amount has been added.
    return round2(sum);
}

double sumPointOfSales(const QList<ProductSale> &sales) {
    double sum = 0;
    for (const auto &sale : sales)
        sum += sale.total;
    return round2(sum);
}

void sortNewestFirst(QList<SubscriptionPaymentEntryModel> &payments) {
    sortByDateDescending(
        payments, [](const SubscriptionPaymentEntryModel &payment) -> const auto & {
            return payment.dateOfPayment;
        });
}

void sortNewestFirst(QList<ProductSale> &sales) {
    sortByDateDescending(
        sales, [](const ProductSale &sale) -> const auto & { return sale.createdAt; });
}

QString preparedSearch(const QString &search) {
    return search.trimmed().toLower();
}

bool matchesSearch(const SubscriptionPaymentEntryModel &payment, const QString &prepared) {
    for (const auto *field : {&payment.userName, &payment.userEmail, &payment.subscriptionTitle,
                              &payment.subscriptionPrice, &payment.subscriptionSessions,
                              &payment.subscriptionRestrictedHour}) {
        // Each field is lower-cased here, but `prepared` is not. So case is ignored only when the
        // search text came through preparedSearch.
        if (field->value_or(QString()).toLower().contains(prepared))
            return true;
    }
    return false;
}

QList<SubscriptionPieEntry>
paymentsBySubscription(const QList<SubscriptionPaymentEntryModel> &payments) {
    QList<SubscriptionPieEntry> entries;
    for (const auto &payment : payments) {
        const QString title = payment.subscriptionTitle.value_or(QString());
        if (title.isEmpty())
            continue;
        // A linear search over the entries found so far: n payments with k distinct titles cost
        // about n·k comparisons.
        auto entry = std::find_if(entries.begin(), entries.end(), [&title](const auto &each) {
            return each.subscriptionName == title;
        });
        if (entry == entries.end()) {
            // The colour follows the entry's place, not its title. The palette holds eight
            // colours, so the ninth title (index 8) wraps back to the first colour.
            const QColor color = piePalette().at(entries.size() % piePalette().size());
            entries.append({title, 1, color});
        } else {
            ++entry->appearances;
        }
    }
    return entries;
}

} // namespace sales_rules
