#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include "core/common_models/product_sale.h"
#include "core/common_models/subscription_payment_entry_model.h"
#include "features/sales/domain/subscription_pie_entry.h"

/// The pure rules of the sales page: amounts, sums, the newest-first order, the search of the
/// subscription payments and the pie data of the payments by subscription.
namespace sales_rules {

/// The colours of the pie's sections, in the order of the subscriptions' first payments.
[[nodiscard]] const QList<QColor> &piePalette();

/// The amount of a payment: the first word of its price text, with "," read as ".", as a
/// number; 0 when that is no number (an absent price, or one that begins with the currency).
[[nodiscard]] double paymentAmount(const SubscriptionPaymentEntryModel &payment);
/// The amounts added in list order, brought to two decimals.
[[nodiscard]] double sumSubscriptionPayments(const QList<SubscriptionPaymentEntryModel> &payments);
[[nodiscard]] double sumPointOfSales(const QList<ProductSale> &sales);

/// Newest first, the undated ones last.
void sortNewestFirst(QList<SubscriptionPaymentEntryModel> &payments);
void sortNewestFirst(QList<ProductSale> &sales);

/// `search`, trimmed and lower-cased, as the search of the payments compares it.
[[nodiscard]] QString preparedSearch(const QString &search);
/// Whether the name, e-mail, subscription title, price, sessions or restricted hour of the
/// payment contains `prepared` (a text from `preparedSearch`), letter case aside.
[[nodiscard]] bool matchesSearch(const SubscriptionPaymentEntryModel &payment,
                                 const QString &prepared);

/// One entry per distinct, non-empty subscription title, in the order of first appearance, with
/// the number of payments of that title and the palette's colour of its place.
[[nodiscard]] QList<SubscriptionPieEntry>
paymentsBySubscription(const QList<SubscriptionPaymentEntryModel> &payments);

} // namespace sales_rules
