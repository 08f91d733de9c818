#pragma once

#include <QQmlEngine>

#include "core/list_models/record_list_model.h"
#include "features/point_of_sale/domain/entities/to_sell_product.h"

/// One item of the point of sale's grid, and whether the cart takes it now.
struct CatalogueRow {
    ToSellProduct item;
    /// False while the cart holds items of another currency.
    bool isSelectable = true;

    bool operator==(const CatalogueRow &) const = default;
};

/// The grid of the point of sale: the sellable items the search lets through, in their order.
class ToSellProductListModel : public RecordListModel<CatalogueRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the point of sale's state")
    // Again here: Qt 6.4\'s QML tooling does not see through the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        NameRole,
        IsProductRole,
        QuantityRole,
        PriceTextRole,
        IsLowStockRole,
        IsSelectableRole,
    };
    Q_ENUM(Role)

    using RecordListModel::RecordListModel;

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

protected:
    [[nodiscard]] QVariant roleData(const CatalogueRow &row, int role) const override;
    // Rows, not ids: two plans without a code and with one title are two cards.
    [[nodiscard]] QString keyOf(const CatalogueRow &row) const override {
        return row.item.id + u'\x1f' + row.item.name;
    }
};
