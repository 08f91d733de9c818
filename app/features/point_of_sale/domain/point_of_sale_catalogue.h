#pragma once

#include <QList>
#include <QString>

#include "core/common_models/inventory_product.h"
#include "core/common_models/subscription_model.h"
#include "features/point_of_sale/domain/entities/to_sell_product.h"

/// How the point of sale makes its sellable items from a gym's plans and products, and how the
/// grid's search picks from them.
namespace PointOfSaleCatalogue {

/// The currency of a gym without one.
inline const QString defaultCurrency = QStringLiteral("RON");

/// The amount of a plan's price text: its first blank-separated word as a number, a decimal
/// comma read as a point ("150,50 RON" is 150.5); 0 when that is no number, or a negative one.
[[nodiscard]] double planPrice(const QString &priceText);

/// A plan as a sellable item: its price text (or "0 RON"), its code (else its title) as id,
/// quantity 1, the gym's currency, VAT group 1.
[[nodiscard]] ToSellProduct fromSubscription(const SubscriptionModel &plan,
                                             const QString &gymCurrency);

/// A product as a sellable item: its stock as quantity, its price in plain decimal form and its
/// currency as the shown price ("25.0 RON").
[[nodiscard]] ToSellProduct fromInventoryProduct(const InventoryProduct &product);

/// The plans first, in the gym's order, then the products, in the order read.
[[nodiscard]] QList<ToSellProduct> build(const QList<SubscriptionModel> &plans,
                                         const QList<InventoryProduct> &products,
                                         const QString &gymCurrency);

/// A search field's text as the search compares it: trimmed and in lower case.
[[nodiscard]] QString searchKey(const QString &text);

/// The items whose name contains `key` (see `searchKey`), in their order; all for an empty key.
[[nodiscard]] QList<ToSellProduct> filtered(const QList<ToSellProduct> &items, const QString &key);

} // namespace PointOfSaleCatalogue
