#pragma once

#include <QQmlEngine>

#include "core/list_models/record_list_model.h"
#include "features/point_of_sale/domain/entities/to_sell_product.h"

/// One line of the cart, and whether one more of it may go in.
struct CartRow {
    ToSellProduct line;
    bool canIncrement = false;

    bool operator==(const CartRow &) const = default;
};

/// The cart of the point of sale: one line per item, in the order first selected.
class CartLineListModel : public RecordListModel<CartRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the point of sale's state")
    // Again here: Qt 6.4\'s QML tooling does not see through the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The lines' totals as shown, so that the view can give all of them the room of the widest
    // and the lines' steppers stand in one column.
    Q_PROPERTY(QStringList lineTotalTexts READ lineTotalTexts NOTIFY lineTotalTextsChanged)

public:
    enum Role {
        LineIdRole = Qt::UserRole + 1,
        NameRole,
        QuantityRole,
        UnitPriceTextRole,
        LineTotalTextRole,
        CanDecrementRole,
        CanIncrementRole,
    };
    Q_ENUM(Role)

    explicit CartLineListModel(QObject *parent = nullptr);

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] QStringList lineTotalTexts() const;

Q_SIGNALS:
    void lineTotalTextsChanged();

protected:
    [[nodiscard]] QVariant roleData(const CartRow &row, int role) const override;
    [[nodiscard]] QString keyOf(const CartRow &row) const override { return row.line.id; }
};
