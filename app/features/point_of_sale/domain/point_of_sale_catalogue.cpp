/*
 * Turns a gym's plans and inventory products into one list of sellable items, plans first, and
 * filters that list by name. A plan's price is read from its price text, and its id is its code,
 * else its title. Its stock is fixed at 1, and its currency is the gym's. A product keeps its own
 * fields and gets a price text built from its price and currency. Search lower-cases both sides
 * and matches substrings of the name.
 */
#include "features/point_of_sale/domain/point_of_sale_catalogue.h"

#include <cmath>

#include "core/common_algorithms/number_formats.h"

using namespace Qt::StringLiterals;

namespace PointOfSaleCatalogue {

double planPrice(const QString &priceText) {
    // Only the first blank-separated word is read, so "150 RON" gives 150, and leading blanks are
    // skipped.
    const QString amount = priceText.section(u' ', 0, 0, QString::SectionSkipEmpty);
    QString number = amount;
    // A decimal comma is how a gym in Romania or Hungary writes "150,50 RON"; a point wins when
    // both are there ("1,500.50" is no number we guess at).
    if (!number.contains(u'.') && number.count(u',') == 1)
        number.replace(u',', u'.');
    bool ok = false;
    const double price = number.toDouble(&ok);
    // Unparsable, infinite, NaN or negative amounts give 0, so such a plan is still listed, priced
    // at 0.
    if (!ok || !std::isfinite(price) || price < 0)
        return 0;
    return price;
}

ToSellProduct fromSubscription(const SubscriptionModel &plan, const QString &gymCurrency) {
    ToSellProduct item;
    item.originalPrice = plan.price.value_or(u"0 RON"_s);
    item.price = planPrice(item.originalPrice);
    item.name = plan.title.value_or(QString());
    item.id = plan.subscriptionCode.value_or(plan.title.value_or(QString()));
    item.quantity = 1;
    item.currency = gymCurrency.isEmpty() ? defaultCurrency : gymCurrency;
    item.type = ToSellProductType::Subscription;
    item.vatGroup = 1;
    return item;
}

ToSellProduct fromInventoryProduct(const InventoryProduct &product) {
    ToSellProduct item;
    item.name = product.name;
    item.id = product.id;
    item.quantity = product.quantity;
    item.price = product.price;
    item.currency = product.currency;
    item.originalPrice = plainDecimalText(product.price) + u' ' + product.currency;
    item.type = ToSellProductType::Product;
    item.vatGroup = product.vatGroup;
    return item;
}

QList<ToSellProduct> build(const QList<SubscriptionModel> &plans,
                           const QList<InventoryProduct> &products, const QString &gymCurrency) {
    QList<ToSellProduct> items;
    items.reserve(plans.size() + products.size());
    for (const SubscriptionModel &plan : plans)
        items.append(fromSubscription(plan, gymCurrency));
    for (const InventoryProduct &product : products)
        items.append(fromInventoryProduct(product));
    return items;
}

QString searchKey(const QString &text) {
    return text.trimmed().toLower();
}

QList<ToSellProduct> filtered(const QList<ToSellProduct> &items, const QString &key) {
    // An empty key, as searchKey gives for blank text, keeps every item.
    if (key.isEmpty())
        return items;
    QList<ToSellProduct> matches;
    for (const ToSellProduct &item : items) {
        if (item.name.toLower().contains(key))
            matches.append(item);
    }
    return matches;
}

} // namespace PointOfSaleCatalogue
