#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QQmlEngine>
#include <QString>

#include "core/async/load_token.h"
#include "core/common_models/gym_full_model.h"
#include "core/common_models/product_sale_payment_type.h"
#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/point_of_sale/domain/get_inventory_use_case.h"
#include "features/point_of_sale/domain/point_of_sale_cart.h"
#include "features/point_of_sale/domain/point_of_sale_repository.h"
#include "features/point_of_sale/presentation/point_of_sale_state.h"

class Clock;
class CurrentGym;
class FiscalReceiptRecovery;
class PendingWrites;
class Toasts;
class UserController;

/// The point of sale: the current gym's plans and products to sell, the search of the grid, the
/// cart and the sale in cash, by card or otherwise, with the month's counters, the stock and
/// the cash-register receipt. The catalogue is read when the controller is ready, each time the
/// page is shown again and for a new gym, and each of these starts with an empty cart.
class PointOfSaleController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(PointOfSaleState *state READ state CONSTANT)

public:
    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        PointOfSaleRepository &sales;
        GetInventoryUseCase &getInventory;
        const Clock &clock;
        const CurrentGym &currentGym;
        /// The administrator who sells.
        const UserController &users;
        /// Tells staff of a sale not stored and of a receipt the cash register did not get.
        const Toasts &toasts;
        /// Holds sign-out back while a sale's writes are under way.
        PendingWrites &pendingWrites;
        /// Tries again, while it waits, to file a receipt a sale left waiting.
        FiscalReceiptRecovery &receiptRecovery;
    };

    PointOfSaleController(Parts parts, std::unique_ptr<PointOfSaleState> state,
                          QObject *parent = nullptr);
    ~PointOfSaleController() override;

    [[nodiscard]] PointOfSaleState *state() const { return m_state.get(); }

    void onReady() override;

    /// Reads the gym's plans and inventory and rebuilds the sellable items.
    QCoro::Task<> loadProducts();
    /// Sells the cart; true when the sale was stored. Refused (false) for an empty cart, while
    /// another sale runs, and without a gym. The sale, its counters and its stock are stored
    /// together; a stored sale finishes its receipt even when the controller goes away
    /// meanwhile. A failed sale keeps the cart and its sale id, so that trying again cannot
    /// store or count it twice. A cash or card sale at a gym with a cash register is not stored
    /// when its receipt cannot be written beforehand: staff are told, and the cart stays. Before
    /// a sale at a gym with a cash register, receipts that wait are filed where their folder
    /// takes them; a stored sale whose receipt its folder does not take leaves it waiting, and
    /// staff are told that it goes to the cash register by itself.
    QCoro::Task<bool> sellProduct(ProductSalePaymentType paymentType);

    [[nodiscard]] bool canIncrementSelectedProduct(const ToSellProduct &line) const;

    Q_INVOKABLE void onLoadProductsEvent();
    /// The page is on screen: an empty cart and search, and the catalogue read anew. Before the
    /// ready step the controller is new and that step reads.
    Q_INVOKABLE void onPageShownEvent();
    Q_INVOKABLE void onSearchProduct(const QString &text);
    /// The item at `row` of the grid.
    Q_INVOKABLE void onSelectProduct(int row);
    Q_INVOKABLE void onIncrementSelectedProduct(const QString &lineId);
    Q_INVOKABLE void onDecrementSelectedProduct(const QString &lineId);
    Q_INVOKABLE void onRemoveSelectedProduct(const QString &lineId);
    Q_INVOKABLE void onSellCashEvent();
    Q_INVOKABLE void onSellCardEvent();
    Q_INVOKABLE void onSellOtherEvent();

private:
    [[nodiscard]] QString gymCurrency() const;
    void setSellLoadingState(bool value, ProductSalePaymentType paymentType);
    void syncCart();
    void cartChanged();
    void syncFiltered();
    void syncLocalInventory(const QHash<QString, qint64> &stock);
    void startAfresh();
    void onGymDocumentChanged();
    void startSale(ProductSalePaymentType paymentType);

    Parts m_parts;
    std::unique_ptr<PointOfSaleState> m_state;
    const CurrentGym &m_currentGym;
    const UserController &m_users;
    PointOfSaleCart m_cart;
    /// The sale last tried for the cart as it is and not known to be stored.
    struct PendingSale {
        QString saleId;
        QDateTime createdAt;
        QString gymName;
    };
    std::optional<PendingSale> m_pendingSale;
    QString m_loadedGym;
    bool m_isReady = false;
    LoadSequence m_loads{m_state.get(), &PointOfSaleState::setIsLoading};
};
