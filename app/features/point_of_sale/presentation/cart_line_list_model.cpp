#include "features/point_of_sale/presentation/cart_line_list_model.h"

#include "core/common_algorithms/number_formats.h"

QHash<int, QByteArray> CartLineListModel::roleNames() const {
    return {
        {LineIdRole, "lineId"},
        {NameRole, "name"},
        {QuantityRole, "quantity"},
        {UnitPriceTextRole, "unitPriceText"},
        {LineTotalTextRole, "lineTotalText"},
        {CanDecrementRole, "canDecrement"},
        {CanIncrementRole, "canIncrement"},
    };
}

QVariant CartLineListModel::roleData(const CartRow &row, int role) const {
    const ToSellProduct &line = row.line;
    switch (role) {
    case LineIdRole:
        return line.id;
    case NameRole:
        return line.name;
    case QuantityRole:
        return line.quantity;
    case UnitPriceTextRole:
        return line.originalPrice;
    case LineTotalTextRole:
        // One decimal, an exact half up: a line of 12.25 shows 12.3.
        return QString(fixedDecimalText(line.price * static_cast<double>(line.quantity), 1) + u' ' +
                       line.currency);
    case CanDecrementRole:
        return line.quantity >= 2;
    case CanIncrementRole:
        return row.canIncrement;
    default:
        return {};
    }
}
