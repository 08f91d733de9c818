#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "core/common_models/product_sale.h"
#include "core/common_models/product_sale_payment_type.h"
#include "features/point_of_sale/domain/entities/to_sell_product.h"

/// The cart of the point of sale: one line per item id, in the order first selected. The
/// catalogue the operations take is the full list of sellable items, whose `quantity` is each
/// product's stock.
class PointOfSaleCart {
public:
    [[nodiscard]] const QList<ToSellProduct> &lines() const { return m_lines; }
    [[nodiscard]] bool isEmpty() const { return m_lines.isEmpty(); }
    [[nodiscard]] qsizetype size() const { return m_lines.size(); }

    /// Puts one of `item` in the cart: a new line of quantity 1 (whatever the stock), or one
    /// more on its line when allowed. An item in another currency than the cart's stays out.
    /// True when the cart changed.
    bool select(const ToSellProduct &item, const QList<ToSellProduct> &catalogue);
    /// One more on the line of `id`, up to a product's stock; a plan has no limit.
    bool increment(const QString &id, const QList<ToSellProduct> &catalogue);
    /// One less on the line of `id`, never below 1.
    bool decrement(const QString &id);
    /// Takes the line of `id` out.
    bool remove(const QString &id);
    void clear() { m_lines.clear(); }

    /// Whether one more of `line` may go in: always for a plan; for a product, while the line's
    /// quantity is below the stock of the first catalogue item with its id.
    [[nodiscard]] static bool canIncrement(const ToSellProduct &line,
                                           const QList<ToSellProduct> &catalogue);
    /// Whether `item` may join the cart: an empty cart takes anything, else the currencies must
    /// match, since one sale is counted in one currency.
    [[nodiscard]] bool accepts(const ToSellProduct &item) const;

    /// The sum of price × quantity over the lines, unrounded.
    [[nodiscard]] double total() const;
    /// The currency of the first line; `fallback` (the gym's) for an empty cart.
    [[nodiscard]] QString currency(const QString &fallback) const;

    /// The sale of the cart's lines: totals rounded to two decimals (the lines' too).
    [[nodiscard]] ProductSale toSale(QString saleId, const QDateTime &createdAt,
                                     ProductSalePaymentType paymentType, QString currency,
                                     QString soldByAdminId, QString soldByAdminName) const;

private:
    [[nodiscard]] qsizetype indexOf(const QString &id) const;

    QList<ToSellProduct> m_lines;
};
