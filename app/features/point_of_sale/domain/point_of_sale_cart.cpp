/*
 * Keeps the cart's lines in a list searched linearly by id. Stock is checked against the catalogue
 * passed in on each call, since the cart keeps no stock of its own. decrement stops at 1, and only
 * remove or clear take a line out. toSale copies each line into a sale item, rounding each line
 * total and the sale total to two decimals separately.
 */
#include "features/point_of_sale/domain/point_of_sale_cart.h"

#include "core/common_algorithms/number_formats.h"
#include "core/json/date_time.h"

qsizetype PointOfSaleCart::indexOf(const QString &id) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).id == id)
            return i;
    }
    // -1 marks an id with no line; every caller checks for a negative index before using it.
    return -1;
}

bool PointOfSaleCart::select(const ToSellProduct &item, const QList<ToSellProduct> &catalogue) {
    // An item already in the cart goes to increment, so selecting it again is bound by stock as an
    // increment is, and the currency check is skipped because the line passed it already.
    if (indexOf(item.id) >= 0)
        return increment(item.id, catalogue);
    if (!accepts(item))
        return false;
    ToSellProduct line = item;
    // The first one of an item goes in at quantity 1 with no stock check, even when the catalogue
    // shows 0 in stock.
    line.quantity = 1;
    m_lines.append(line);
    return true;
}

bool PointOfSaleCart::increment(const QString &id, const QList<ToSellProduct> &catalogue) {
    const qsizetype index = indexOf(id);
    if (index < 0 || !canIncrement(m_lines.at(index), catalogue))
        return false;
    ++m_lines[index].quantity;
    return true;
}

bool PointOfSaleCart::decrement(const QString &id) {
    const qsizetype index = indexOf(id);
    if (index < 0 || m_lines.at(index).quantity <= 1)
        return false;
    --m_lines[index].quantity;
    return true;
}

bool PointOfSaleCart::remove(const QString &id) {
    return m_lines.removeIf([&id](const ToSellProduct &line) { return line.id == id; }) > 0;
}

bool PointOfSaleCart::canIncrement(const ToSellProduct &line,
                                   const QList<ToSellProduct> &catalogue) {
    if (!line.isProduct())
        return true;
    for (const ToSellProduct &item : catalogue) {
        if (item.id == line.id)
            return line.quantity < item.quantity;
    }
    // A product whose id is not in the catalogue may not grow.
    return false;
}

bool PointOfSaleCart::accepts(const ToSellProduct &item) const {
    return m_lines.isEmpty() || m_lines.first().currency == item.currency;
}

double PointOfSaleCart::total() const {
    double sum = 0.0;
    for (const ToSellProduct &line : m_lines)
        sum += line.price * static_cast<double>(line.quantity);
    return sum;
}

QString PointOfSaleCart::currency(const QString &fallback) const {
    return m_lines.isEmpty() ? fallback : m_lines.first().currency;
}

ProductSale PointOfSaleCart::toSale(QString saleId, const QDateTime &createdAt,
                                    ProductSalePaymentType paymentType, QString currency,
                                    QString soldByAdminId, QString soldByAdminName) const {
    ProductSale sale;
    sale.saleId = std::move(saleId);
    sale.createdAt = DateTime::fromQDateTime(createdAt);
    sale.paymentType = paymentType;
    // The total rounds the unrounded sum of all lines, not the sum of the rounded line totals, so
    // the two can differ by a cent.
    sale.total = round2(total());
    sale.currency = std::move(currency);
    sale.soldByAdminId = std::move(soldByAdminId);
    sale.soldByAdminName = std::move(soldByAdminName);
    for (const ToSellProduct &line : m_lines) {
        ProductSaleItem item;
        item.productId = line.id;
        item.name = line.name;
        item.type = line.type;
        item.quantity = line.quantity;
        item.unitPrice = line.price;
        item.originalPrice = line.originalPrice;
        item.lineTotal = round2(line.price * static_cast<double>(line.quantity));
        item.vatGroup = line.vatGroup;
        sale.items.append(item);
    }
    return sale;
}
