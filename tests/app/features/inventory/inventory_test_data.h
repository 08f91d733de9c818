#pragma once

#include <QString>

#include "core/common_models/inventory_product.h"
#include "local_services_fixture.h"

/// The inventory's documents and products as the tests of the inventory and the point of sale
/// write and read them.
namespace InventoryTestData {

inline QString productPath(const QString &id,
                           const QString &gym = LocalServicesFixture::demoGym()) {
    return QStringLiteral("gyms/%1/inventory/%2").arg(gym, id);
}

inline InventoryProduct product(const QString &id, const QString &name, double price, qint64 stock,
                                qint64 vatGroup = 5,
                                const QString &currency = QStringLiteral("RON")) {
    InventoryProduct model;
    model.id = id;
    model.name = name;
    model.currency = currency;
    model.price = price;
    model.quantity = stock;
    model.vatGroup = vatGroup;
    return model;
}

} // namespace InventoryTestData
