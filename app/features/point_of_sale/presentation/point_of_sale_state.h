#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "core/common_models/inventory_product.h"
#include "core/common_models/subscription_model.h"
#include "features/point_of_sale/domain/entities/to_sell_product.h"
#include "features/point_of_sale/presentation/cart_line_list_model.h"
#include "features/point_of_sale/presentation/to_sell_product_list_model.h"

/// The point of sale's state: the gym's plans and products as read, the sellable items and the
/// grid's share of them, the cart with its total, and which way of payment is being stored.
class PointOfSaleState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isCashSellLoading READ isCashSellLoading NOTIFY sellLoadingChanged)
    Q_PROPERTY(bool isCardSellLoading READ isCardSellLoading NOTIFY sellLoadingChanged)
    Q_PROPERTY(bool isOtherSellLoading READ isOtherSellLoading NOTIFY sellLoadingChanged)
    Q_PROPERTY(bool isAnySellLoading READ isAnySellLoading NOTIFY sellLoadingChanged)
    Q_PROPERTY(ToSellProductListModel *catalogue READ catalogueModel CONSTANT)
    Q_PROPERTY(CartLineListModel *cart READ cartModel CONSTANT)
    Q_PROPERTY(double total READ total NOTIFY totalChanged)
    Q_PROPERTY(QString totalCurrency READ totalCurrency NOTIFY totalChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalChanged)
    Q_PROPERTY(int waitingReceipts READ waitingReceipts NOTIFY waitingReceiptsChanged)

public:
    explicit PointOfSaleState(QObject *parent = nullptr);

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isCashSellLoading() const { return m_isCashSellLoading; }
    [[nodiscard]] bool isCardSellLoading() const { return m_isCardSellLoading; }
    [[nodiscard]] bool isOtherSellLoading() const { return m_isOtherSellLoading; }
    [[nodiscard]] bool isAnySellLoading() const {
        return m_isCashSellLoading || m_isCardSellLoading || m_isOtherSellLoading;
    }
    [[nodiscard]] const QList<InventoryProduct> &inventoryProducts() const {
        return m_inventoryProducts;
    }
    [[nodiscard]] const QList<SubscriptionModel> &subscriptions() const { return m_subscriptions; }
    [[nodiscard]] const QList<ToSellProduct> &toSellProducts() const { return m_toSellProducts; }
    [[nodiscard]] const QList<ToSellProduct> &filteredToSellProducts() const {
        return m_filteredToSellProducts;
    }
    [[nodiscard]] const QList<ToSellProduct> &selectedProducts() const {
        return m_selectedProducts;
    }
    /// The last search text, trimmed and in lower case.
    [[nodiscard]] const QString &searchText() const { return m_searchText; }
    /// The sum of price × quantity over the cart, unrounded.
    [[nodiscard]] double total() const { return m_total; }
    [[nodiscard]] QString totalCurrency() const { return m_totalCurrency; }
    /// The total as the total row shows it: rounded to two decimals, in plain decimal form, a
    /// blank and the currency ("0.3 RON" for 0.1 + 0.2).
    [[nodiscard]] QString totalText() const;
    /// How many receipts of stored sales wait to go to the cash register by themselves.
    [[nodiscard]] int waitingReceipts() const { return m_waitingReceipts; }
    [[nodiscard]] ToSellProductListModel *catalogueModel() { return &m_catalogue; }
    [[nodiscard]] CartLineListModel *cartModel() { return &m_cart; }

    void setIsLoading(bool value);
    void setIsCashSellLoading(bool value);
    void setIsCardSellLoading(bool value);
    void setIsOtherSellLoading(bool value);
    void setInventoryProducts(QList<InventoryProduct> products) {
        m_inventoryProducts = std::move(products);
    }
    void setSubscriptions(QList<SubscriptionModel> plans) { m_subscriptions = std::move(plans); }
    void setToSellProducts(QList<ToSellProduct> items) { m_toSellProducts = std::move(items); }
    void setSearchText(QString text) { m_searchText = std::move(text); }
    /// The grid's items, each with whether the cart takes it now.
    void setFilteredToSellProducts(QList<ToSellProduct> items, QList<bool> isSelectable);
    /// The cart's lines, each with whether one more may go in.
    void setSelectedProducts(QList<ToSellProduct> lines, QList<bool> canIncrement);
    void setTotal(double total, QString currency);
    void setWaitingReceipts(int count);

Q_SIGNALS:
    void isLoadingChanged();
    void sellLoadingChanged();
    void totalChanged();
    void waitingReceiptsChanged();

private:
    void setSellFlag(bool &flag, bool value);

    bool m_isLoading = false;
    bool m_isCashSellLoading = false;
    bool m_isCardSellLoading = false;
    bool m_isOtherSellLoading = false;
    int m_waitingReceipts = 0;
    QList<InventoryProduct> m_inventoryProducts;
    QList<SubscriptionModel> m_subscriptions;
    QList<ToSellProduct> m_toSellProducts;
    QList<ToSellProduct> m_filteredToSellProducts;
    QList<ToSellProduct> m_selectedProducts;
    QString m_searchText;
    double m_total = 0.0;
    QString m_totalCurrency = QStringLiteral("RON");
    ToSellProductListModel m_catalogue;
    CartLineListModel m_cart;
};
