#pragma once

#include <optional>

#include <QString>

#include "core/common_models/inventory_product.h"

/// The fields of a product that an edit changes; a field left empty stays as stored.
struct InventoryProductChanges {
    std::optional<QString> name;
    std::optional<double> price;
    std::optional<qint64> quantity;
    std::optional<qint64> vatGroup;
    /// The stock the person saw when they typed `quantity`, which is a count of the shelf: the
    /// store takes the count only while the stored stock is still this one, so that a sale made
    /// meanwhile at another desk is never counted away.
    std::optional<qint64> shownQuantity;

    bool operator==(const InventoryProductChanges &) const = default;

    [[nodiscard]] bool isEmpty() const { return !name && !price && !quantity && !vatGroup; }

    /// The changes of the new values that differ from `product`'s (a price compared as a
    /// number); a value given as nothing is no change.
    [[nodiscard]] static InventoryProductChanges between(const InventoryProduct &product,
                                                         std::optional<QString> name,
                                                         std::optional<double> price,
                                                         std::optional<qint64> quantity,
                                                         std::optional<qint64> vatGroup) {
        InventoryProductChanges changes;
        if (name && *name != product.name)
            changes.name = std::move(name);
        if (price && *price != product.price)
            changes.price = price;
        if (quantity && *quantity != product.quantity) {
            changes.quantity = quantity;
            changes.shownQuantity = product.quantity;
        }
        if (vatGroup && *vatGroup != product.vatGroup)
            changes.vatGroup = vatGroup;
        return changes;
    }

    /// `product` with the changes made; its id and currency never change.
    [[nodiscard]] InventoryProduct appliedTo(InventoryProduct product) const {
        product.name = name.value_or(product.name);
        product.price = price.value_or(product.price);
        product.quantity = quantity.value_or(product.quantity);
        product.vatGroup = vatGroup.value_or(product.vatGroup);
        return product;
    }
};

/// What an edit of a product did: its changes stored, or nothing stored because the stock the
/// count was typed against has changed since.
struct InventoryProductUpdate {
    /// The stock as stored now, when it was no longer the one shown: nothing was stored.
    std::optional<qint64> changedStock;

    bool operator==(const InventoryProductUpdate &) const = default;

    [[nodiscard]] bool isStored() const { return !changedStock; }
};
