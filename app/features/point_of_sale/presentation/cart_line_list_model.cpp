/*
 * The cart's list model turns each cart row into the roles its view reads. It also gives the
 * totals of all lines in row order. Each total is price times quantity at one decimal, followed by
 * the currency. Every row insertion, removal, reset or data change emits lineTotalTextsChanged so
 * the view rereads that list.
 */
#include "features/point_of_sale/presentation/cart_line_list_model.h"

#include "core/common_algorithms/number_formats.h"

namespace {

/// One decimal, an exact half up: a line of 12.25 shows 12.3.
QString lineTotalTextOf(const ToSellProduct &line) {
    // A price of 4.5 with quantity 3 and currency RON gives "13.5 RON".
    return QString(fixedDecimalText(line.price * static_cast<double>(line.quantity), 1) + u' ' +
                   line.currency);
}

} // namespace

CartLineListModel::CartLineListModel(QObject *parent)
    : RecordListModel(parent) {
    // Any change of the rows may change a total.
    connect(this, &QAbstractItemModel::rowsInserted, this,
            &CartLineListModel::lineTotalTextsChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this,
            &CartLineListModel::lineTotalTextsChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &CartLineListModel::lineTotalTextsChanged);
    connect(this, &QAbstractItemModel::dataChanged, this,
            &CartLineListModel::lineTotalTextsChanged);
}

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
        // The item's own price text as given, not computed from its price.
        return line.originalPrice;
    case LineTotalTextRole:
        return lineTotalTextOf(line);
    case CanDecrementRole:
        // A line of 1 offers no decrement.
        return line.quantity >= 2;
    case CanIncrementRole:
        // Set by whoever fills the rows, not derived here.
        return row.canIncrement;
    default:
        return {};
    }
}

// The same text as LineTotalTextRole gives for each row.
QStringList CartLineListModel::lineTotalTexts() const {
    QStringList texts;
    texts.reserve(rows().size());
    for (const CartRow &row : rows())
        texts.append(lineTotalTextOf(row.line));
    return texts;
}
