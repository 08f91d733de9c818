#pragma once

#include <QQmlEngine>

#include "core/common_models/inventory_product.h"
#include "core/list_models/record_list_model.h"

/// The products of the inventory grid, in the order of the inventory's list.
class InventoryProductListModel : public RecordListModel<InventoryProduct> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the inventory's state")
    // Again here: Qt 6.4\'s QML tooling does not see through the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ProductIdRole = Qt::UserRole + 1,
        NameRole,
        QuantityRole,
        PriceTextRole,
        VatGroupRole,
        IsLowStockRole,
    };
    Q_ENUM(Role)

    using RecordListModel::RecordListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    [[nodiscard]] QVariant roleData(const InventoryProduct &product, int role) const override;
    [[nodiscard]] QString keyOf(const InventoryProduct &product) const override {
        return product.id;
    }
};
