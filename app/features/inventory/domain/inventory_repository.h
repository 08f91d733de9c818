#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include "core/common_models/inventory_product.h"
#include "core/errors/result.h"
#include "features/inventory/domain/inventory_product_changes.h"

/// What a sale takes out of one product's stock.
struct StockDecrement {
    QString productId;
    qint64 quantity = 0;

    bool operator==(const StockDecrement &) const = default;
};

/// The products of a gym's inventory (gyms/<gym>/inventory/<id>). Every operation names the gym
/// by its document id; an empty gym name fails without touching the store.
class InventoryRepository {
public:
    virtual ~InventoryRepository() = default;

    /// Every product of the gym, in the order the store lists them. A document that is no
    /// product is left out (and logged); the others are still given.
    virtual QCoro::Task<Result<QList<InventoryProduct>>> getInventory(QString gymName) = 0;
    /// Writes the product whole under its id.
    virtual QCoro::Task<Result<>> addToInventory(QString gymName, InventoryProduct product) = 0;
    /// Writes only the changed fields; fails when the product's document no longer exists. A
    /// quantity with the quantity shown is a count: in one transaction it is stored, with the
    /// other fields, only while the stored stock is still the one shown; otherwise nothing is
    /// stored and the update gives the stock as it is now.
    virtual QCoro::Task<Result<InventoryProductUpdate>>
    updateProduct(QString gymName, QString productId, InventoryProductChanges changes) = 0;
    virtual QCoro::Task<Result<>> removeProduct(QString gymName, QString productId) = 0;
};
