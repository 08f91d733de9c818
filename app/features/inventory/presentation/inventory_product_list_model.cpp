/*
 * Maps each inventory product to the roles the grid's delegates read. Row storage and keys come
 * from the record list base; this file only turns one product into one role value.
 */
#include "features/inventory/presentation/inventory_product_list_model.h"

#include "core/common_algorithms/number_formats.h"
#include "features/inventory/domain/inventory_rules.h"

QHash<int, QByteArray> InventoryProductListModel::roleNames() const {
    return {
        {ProductIdRole, "productId"}, {NameRole, "name"},         {QuantityRole, "quantity"},
        {PriceTextRole, "priceText"}, {VatGroupRole, "vatGroup"}, {IsLowStockRole, "isLowStock"},
    };
}

QVariant InventoryProductListModel::roleData(const InventoryProduct &product, int role) const {
    switch (role) {
    case ProductIdRole:
        return product.id;
    case NameRole:
        return product.name;
    case QuantityRole:
        return product.quantity;
    case PriceTextRole:
        // Price and currency are joined by a space. For example, 12 becomes "12.0" followed by a
        // space and the product's currency.
        return QString(plainDecimalText(product.price) + u' ' + product.currency);
    case VatGroupRole:
        return product.vatGroup;
    case IsLowStockRole:
        return InventoryRules::isLowStock(product.quantity);
    default:
        return {};
    }
}
