#pragma once

#include <optional>

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "core/common_models/inventory_product.h"
#include "features/inventory/presentation/inventory_product_list_model.h"

/// The inventory page's state: the current gym's products with their low-stock count, the
/// product open in the edit form, and what the add form has chosen.
class InventoryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY isAddingChanged)
    Q_PROPERTY(bool isUpdating READ isUpdating NOTIFY isUpdatingChanged)
    Q_PROPERTY(InventoryProductListModel *products READ productModel CONSTANT)
    Q_PROPERTY(int lowStockCount READ lowStockCount NOTIFY lowStockCountChanged)
    Q_PROPERTY(int addProductQuantity READ addProductQuantity NOTIFY addProductQuantityChanged)
    Q_PROPERTY(int addProductVatGroup READ addProductVatGroup NOTIFY addProductVatGroupChanged)
    Q_PROPERTY(int editProductVatGroup READ editProductVatGroup NOTIFY editProductVatGroupChanged)
    // The product open in the edit form; announced when another product (or one of other
    // values) is opened, not when the same one is selected again.
    Q_PROPERTY(bool hasSelectedProduct READ hasSelectedProduct NOTIFY selectedProductChanged)
    Q_PROPERTY(QString selectedProductId READ selectedProductId NOTIFY selectedProductChanged)
    Q_PROPERTY(QString selectedProductName READ selectedProductName NOTIFY selectedProductChanged)
    Q_PROPERTY(QString selectedProductPriceText READ selectedProductPriceText NOTIFY
                   selectedProductChanged)
    Q_PROPERTY(
        int selectedProductQuantity READ selectedProductQuantity NOTIFY selectedProductChanged)
    /// The stock stored when the count typed for the selected product was refused because
    /// another desk changed it since it was shown; -1 when no count was refused.
    Q_PROPERTY(int changedStock READ changedStock NOTIFY changedStockChanged)

public:
    explicit InventoryState(QObject *parent = nullptr);

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isAdding() const { return m_isAdding; }
    [[nodiscard]] bool isUpdating() const { return m_isUpdating; }
    [[nodiscard]] const QList<InventoryProduct> &products() const { return m_products.rows(); }
    [[nodiscard]] InventoryProductListModel *productModel() { return &m_products; }
    [[nodiscard]] int lowStockCount() const { return m_lowStockCount; }
    [[nodiscard]] int addProductQuantity() const { return m_addProductQuantity; }
    [[nodiscard]] int addProductVatGroup() const { return m_addProductVatGroup; }
    [[nodiscard]] int editProductVatGroup() const { return m_editProductVatGroup; }
    [[nodiscard]] const std::optional<InventoryProduct> &selectedProduct() const {
        return m_selectedProduct;
    }
    [[nodiscard]] bool hasSelectedProduct() const { return m_selectedProduct.has_value(); }
    [[nodiscard]] QString selectedProductId() const;
    [[nodiscard]] QString selectedProductName() const;
    /// The price in plain decimal form (12 shows as 12.0), as the edit form starts with it.
    [[nodiscard]] QString selectedProductPriceText() const;
    [[nodiscard]] int selectedProductQuantity() const;
    [[nodiscard]] int changedStock() const { return m_changedStock; }

    void setIsLoading(bool value);
    void setIsAdding(bool value);
    void setIsUpdating(bool value);
    void setProducts(QList<InventoryProduct> products);
    void setLowStockCount(int count);
    void setAddProductQuantity(int quantity);
    void setAddProductVatGroup(int group);
    void setEditProductVatGroup(int group);
    void setSelectedProduct(std::optional<InventoryProduct> product);
    void setChangedStock(int stock);

Q_SIGNALS:
    void isLoadingChanged();
    void isAddingChanged();
    void isUpdatingChanged();
    void lowStockCountChanged();
    void addProductQuantityChanged();
    void addProductVatGroupChanged();
    void editProductVatGroupChanged();
    void selectedProductChanged();
    void changedStockChanged();

private:
    bool m_isLoading = false;
    bool m_isAdding = false;
    bool m_isUpdating = false;
    InventoryProductListModel m_products;
    int m_lowStockCount = 0;
    int m_addProductQuantity = 0;
    int m_addProductVatGroup = 5;
    int m_editProductVatGroup = 5;
    std::optional<InventoryProduct> m_selectedProduct;
    int m_changedStock = -1;
};
