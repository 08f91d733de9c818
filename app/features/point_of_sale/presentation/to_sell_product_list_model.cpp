/*
 * Maps each catalogue row to the values the grid's delegates read by role name, with the price and
 * low-stock mark computed on each read.
 */
#include "features/point_of_sale/presentation/to_sell_product_list_model.h"

#include "core/common_algorithms/number_formats.h"
#include "features/inventory/domain/inventory_rules.h"

QHash<int, QByteArray> ToSellProductListModel::roleNames() const {
    return {
        {ItemIdRole, "itemId"},
        {NameRole, "name"},
        {IsProductRole, "isProduct"},
        {QuantityRole, "quantity"},
        {PriceTextRole, "priceText"},
        {IsLowStockRole, "isLowStock"},
        {IsSelectableRole, "isSelectable"},
    };
}

QVariant ToSellProductListModel::roleData(const CatalogueRow &row, int role) const {
    const ToSellProduct &item = row.item;
    switch (role) {
    case ItemIdRole:
        return item.id;
    case NameRole:
        return item.name;
    case IsProductRole:
        return item.isProduct();
    case QuantityRole:
        return item.quantity;
    case PriceTextRole:
        // Formatted like totalText, but the price itself is not rounded first.
        return QString(plainDecimalText(item.price) + u' ' + item.currency);
    case IsLowStockRole:
        // Only products can show low stock; a plan never does, whatever its quantity.
        return item.isProduct() && InventoryRules::isLowStock(item.quantity);
    case IsSelectableRole:
        return row.isSelectable;
    // An unknown role gives an invalid QVariant.
    default:
        return {};
    }
}
