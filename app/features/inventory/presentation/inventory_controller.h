#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QTimer>

#include "core/async/load_token.h"
#include "core/common_models/gym_full_model.h"
#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/inventory/presentation/inventory_state.h"

class CurrentGym;
class InterfaceLanguage;

/// The inventory page: the current gym's products with their low-stock count, adding, editing
/// and removing a product. The gym comes from the home controller; the list is read when the
/// controller is ready, again each time the page is shown again, and again for a new gym.
class InventoryController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(InventoryState *state READ state CONSTANT)
    /// The VAT groups' labels in the order the forms offer them, in the interface language.
    Q_PROPERTY(QList<QString> vatGroupLabels READ vatGroupLabels NOTIFY vatGroupLabelsChanged)

public:
    /// The pause after each read of the list, so that the placeholders do not flash.
    static constexpr std::chrono::milliseconds kLoadPause{250};

    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        InventoryRepository &repository;
        const CurrentGym &currentGym;
        /// The labels follow it.
        InterfaceLanguage &language;
    };

    InventoryController(Parts parts, std::unique_ptr<InventoryState> state,
                        QObject *parent = nullptr);
    ~InventoryController() override;

    [[nodiscard]] InventoryState *state() const { return m_state.get(); }
    [[nodiscard]] QList<QString> vatGroupLabels() const;

    void onReady() override;

    /// Reads the list when it is empty (or always, when `force`d), then recounts low stock.
    QCoro::Task<> loadInventory(bool force = false);
    /// Stores a new product of the entered quantity and VAT group; true when stored.
    QCoro::Task<bool> addProduct(QString name, double price);
    /// Stores the fields that differ from `product`'s; false when none does or the store fails.
    /// A typed quantity is a count: when the stored stock is no longer `product`'s, nothing is
    /// stored, the list and the selection take the stock as stored and `changedStock` shows it.
    QCoro::Task<bool> editProduct(InventoryProduct product, std::optional<QString> name,
                                  std::optional<double> price, std::optional<qint64> quantity,
                                  std::optional<qint64> vatGroup);
    QCoro::Task<bool> removeProduct(InventoryProduct product);

    Q_INVOKABLE void onLoadInventoryEvent();
    /// The page is on screen: it starts afresh (no selection, a blank add form) and reads the
    /// list again. Before the ready step the controller is new and that step reads.
    Q_INVOKABLE void onPageShownEvent();
    /// The add form's entries as typed: the name is trimmed and the price read from its text.
    Q_INVOKABLE void onAddProductEvent(const QString &name, const QString &priceText);
    Q_INVOKABLE void onSetAddProductQuantity(int quantity);
    Q_INVOKABLE void onAddProductQuantityIncrement();
    Q_INVOKABLE void onAddProductQuantityDecrement();
    Q_INVOKABLE void onResetQuantityCounter();
    Q_INVOKABLE void onSetAddProductVatGroup(int group);
    Q_INVOKABLE void onResetAddProductVatGroup();
    Q_INVOKABLE void onSelectProductEvent(const QString &productId);
    Q_INVOKABLE void onClearSelectedProduct();
    Q_INVOKABLE void onSetEditProductVatGroup(int group);
    /// The edit form's entries for the selected product; a value equal to the stored one is no
    /// change, and the VAT group is the form's `editProductVatGroup`.
    Q_INVOKABLE void onEditProductEvent(const QString &name, const QString &priceText,
                                        int quantity);
    /// Removes the selected product (the page has asked the administrator to confirm).
    Q_INVOKABLE void onRemoveProductEvent();

Q_SIGNALS:
    void vatGroupLabelsChanged();
    void productAdded();
    void productUpdated();
    /// The confirmation dialog closes on it.
    void productRemoved();

private:
    void syncLowStockCounter();
    void startAfresh();
    void onGymDocumentChanged();
    void showPausedProducts();

    InventoryRepository &m_repository;
    std::unique_ptr<InventoryState> m_state;
    const CurrentGym &m_currentGym;
    // The gym whose list is shown; a load for another gym replaces it.
    QString m_loadedGym;
    bool m_isReady = false;
    // The pause before a read list is shown: a timer of the controller's own, so that nothing
    // waits on it once the controller is gone.
    QTimer m_loadPause;
    QList<InventoryProduct> m_pausedProducts;
    // The load whose list waits out the pause; it keeps `isLoading` up until the list shows.
    // Declared before the loads, so that it is left alone when the controller goes.
    std::optional<LoadToken> m_pausedLoad;
    LoadSequence m_loads{m_state.get(), &InventoryState::setIsLoading};
    // The selected product whose typed count was refused: the count saved next is stored even
    // when it equals the stock now shown, as the person has checked it.
    QString m_recountedProductId;
};
