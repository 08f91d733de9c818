#include "features/point_of_sale/presentation/point_of_sale_controller.h"

#include <QPointer>
#include <QUuid>

#include "core/async/pending_writes.h"
#include "core/async/start_task.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "features/point_of_sale/domain/point_of_sale_catalogue.h"
#include "features/point_of_sale/presentation/fiscal_receipt_recovery.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcPointOfSaleController, "tavrix.point_of_sale.PointOfSaleController")

namespace {

/// What a sale takes along: it owns everything it needs, so it runs to its end even when the
/// controller that started it is gone.
struct SaleJob {
    PointOfSaleRepository *sales = nullptr;
    /// Told of a receipt left waiting; it outlives a controller, not always the sale.
    QPointer<FiscalReceiptRecovery> receiptRecovery;
    QString gymName;
    ProductSale sale;
    QList<StockDecrement> sold;
    bool hasCashRegister = false;
    bool isVatRegistered = false;
};

struct SaleOutcome {
    bool isStored = false;
    /// The new stock by product id.
    QHash<QString, qint64> stock;
    /// The receipt could not be prepared, so the sale was not stored.
    bool isReceiptNotPrepared = false;
    bool isReceiptMissing = false;
};

// At a gym with a cash register, first files the receipts that wait where their folder takes
// them now. For a cash or card sale there, prepares the receipt before the sale is stored, so
// that a power cut between the two cannot lose it (a recovery files or drops it); a receipt that
// cannot be prepared stops the sale, which nothing would protect. Stores the sale with its
// month's counters and its stock; then files the receipt (once per sale id, also when an earlier
// attempt had stored the sale). A receipt that is not filed then leaves the sale standing, and
// its prepared copy waits: the recovery tries again until its folder takes it.
QCoro::Task<SaleOutcome> recordSale(SaleJob job) {
    SaleOutcome outcome;
    if (job.hasCashRegister) {
        // Whatever it leaves waiting is tried again by the recovery.
        const Result<SettledReceipts> settled = co_await job.sales->recoverFiscalReceipts();
        (void)settled;
    }
    if (job.sale.paymentType != ProductSalePaymentType::Other && job.hasCashRegister) {
        const Result<QString> prepared =
            co_await job.sales->prepareFiscalReceipt(job.gymName, job.isVatRegistered, job.sale);
        if (!prepared) {
            outcome.isReceiptNotPrepared = true;
            co_return outcome;
        }
    }
    Result<StoredSale> stored =
        co_await job.sales->sellProduct(job.gymName, job.sale, std::move(job.sold));
    if (!stored)
        co_return outcome;
    outcome.isStored = true;
    outcome.stock = stored->stock;
    if (job.hasCashRegister) {
        // The sale as stored: an earlier attempt may have been paid another way, and a sale
        // paid otherwise drops a receipt prepared for it.
        const ProductSale sale = stored->sale;
        const Result<QString> receipt =
            co_await job.sales->saveFiscalReceipt(job.isVatRegistered, sale);
        outcome.isReceiptMissing = sale.paymentType != ProductSalePaymentType::Other && !receipt;
        if (outcome.isReceiptMissing && job.receiptRecovery)
            job.receiptRecovery->retryWhileWaiting();
    }
    co_return outcome;
}

} // namespace

PointOfSaleController::PointOfSaleController(Parts parts, std::unique_ptr<PointOfSaleState> state,
                                             QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcPointOfSaleController())
    , m_parts(parts)
    , m_state(std::move(state))
    , m_currentGym(parts.currentGym)
    , m_users(parts.users) {
    connect(&m_currentGym, &CurrentGym::documentChanged, this,
            &PointOfSaleController::onGymDocumentChanged);
    m_state->setTotal(0.0, gymCurrency());
    // Shown as long as receipts wait, whichever recovery round counted them.
    FiscalReceiptRecovery &recovery = m_parts.receiptRecovery;
    m_state->setWaitingReceipts(recovery.waitingReceipts());
    connect(&recovery, &FiscalReceiptRecovery::waitingReceiptsChanged, this,
            [this, &recovery] { m_state->setWaitingReceipts(recovery.waitingReceipts()); });
}

PointOfSaleController::~PointOfSaleController() = default;

QString PointOfSaleController::gymCurrency() const {
    const QString currency = m_currentGym.gym().gymCurrency.value_or(QString());
    return currency.isEmpty() ? PointOfSaleCatalogue::defaultCurrency : currency;
}

void PointOfSaleController::onReady() {
    m_isReady = true;
    onLoadProductsEvent();
}

void PointOfSaleController::onGymDocumentChanged() {
    // Another gym's document starts the page afresh; later snapshots of the same gym, and the
    // wait for a new gym's document, leave the cart alone (a sale meanwhile finds no gym). The
    // products held may be that gym's already: the administrator went back to it before the
    // other one's document came.
    if (m_currentGym.documentName() == m_loadedGym)
        return;
    startAfresh();
    onLoadProductsEvent();
}

void PointOfSaleController::startAfresh() {
    m_cart.clear();
    m_pendingSale.reset();
    m_state->setSearchText(QString());
    syncCart();
}

QCoro::Task<> PointOfSaleController::loadProducts() {
    const GymFullModel gym = m_currentGym.gym();
    const QString gymName = gym.name.value_or(QString());
    m_loadedGym = gymName;
    GetInventoryUseCase &getInventory = m_parts.getInventory;
    const LoadToken load = m_loads.start();
    const Result<QList<InventoryProduct>> read = co_await getInventory.call(gymName);
    if (!load.isCurrent())
        co_return;
    const QList<SubscriptionModel> plans =
        gym.subscriptionTypes.value_or(QList<SubscriptionModel>{});
    const QList<InventoryProduct> products = read ? *read : QList<InventoryProduct>{};
    m_state->setSubscriptions(plans);
    m_state->setInventoryProducts(products);
    QString currency = gym.gymCurrency.value_or(QString());
    m_state->setToSellProducts(PointOfSaleCatalogue::build(plans, products, currency));
    syncFiltered();
    syncCart();
}

bool PointOfSaleController::canIncrementSelectedProduct(const ToSellProduct &line) const {
    return PointOfSaleCart::canIncrement(line, m_state->toSellProducts());
}

void PointOfSaleController::syncFiltered() {
    QList<ToSellProduct> items =
        PointOfSaleCatalogue::filtered(m_state->toSellProducts(), m_state->searchText());
    QList<bool> selectable;
    selectable.reserve(items.size());
    for (const ToSellProduct &item : items)
        selectable.append(m_cart.accepts(item));
    m_state->setFilteredToSellProducts(std::move(items), std::move(selectable));
}

void PointOfSaleController::syncCart() {
    QList<bool> canIncrement;
    canIncrement.reserve(m_cart.size());
    for (const ToSellProduct &line : m_cart.lines())
        canIncrement.append(canIncrementSelectedProduct(line));
    m_state->setSelectedProducts(m_cart.lines(), std::move(canIncrement));
    m_state->setTotal(m_cart.total(), m_cart.currency(gymCurrency()));
    // Which cards the cart takes follows the cart's currency.
    syncFiltered();
}

void PointOfSaleController::cartChanged() {
    // Another cart is another sale.
    m_pendingSale.reset();
    syncCart();
}

void PointOfSaleController::syncLocalInventory(const QHash<QString, qint64> &stock) {
    QList<InventoryProduct> products = m_state->inventoryProducts();
    for (InventoryProduct &product : products) {
        if (const auto it = stock.constFind(product.id); it != stock.cend())
            product.quantity = *it;
    }
    m_state->setInventoryProducts(std::move(products));
    QList<ToSellProduct> items = m_state->toSellProducts();
    for (ToSellProduct &item : items) {
        if (const auto it = stock.constFind(item.id); item.isProduct() && it != stock.cend())
            item.quantity = *it;
    }
    m_state->setToSellProducts(std::move(items));
    syncFiltered();
}

void PointOfSaleController::setSellLoadingState(bool value, ProductSalePaymentType paymentType) {
    switch (paymentType) {
    case ProductSalePaymentType::Cash:
        m_state->setIsCashSellLoading(value);
        break;
    case ProductSalePaymentType::Card:
        m_state->setIsCardSellLoading(value);
        break;
    case ProductSalePaymentType::Other:
        m_state->setIsOtherSellLoading(value);
        break;
    }
}

QCoro::Task<bool> PointOfSaleController::sellProduct(ProductSalePaymentType paymentType) {
    if (m_cart.isEmpty())
        co_return false;
    if (m_state->isAnySellLoading()) {
        showLogsInfo(u"A sale is being stored: another one waits for it"_s);
        co_return false;
    }
    const GymFullModel gym = m_currentGym.gym();
    const QString gymName = gym.name.value_or(QString());
    if (gymName.isEmpty()) {
        showLogsError(u"No gym to sell for: the sale is refused"_s);
        co_return false;
    }
    QPointer<PointOfSaleController> self(this);
    // Sign-out waits for the sale's writes, which the store refuses once nobody is signed in.
    const PendingWrites::Guard pending = m_parts.pendingWrites.begin();

    // A sale that failed keeps its id and time until the cart changes: pressing again tries the
    // same sale, which the store takes once however many attempts reach it.
    if (!m_pendingSale || m_pendingSale->gymName != gymName) {
        m_pendingSale = PendingSale{QUuid::createUuid().toString(QUuid::WithoutBraces),
                                    m_parts.clock.now(), gymName};
    }
    SaleJob job;
    job.sales = &m_parts.sales;
    job.receiptRecovery = &m_parts.receiptRecovery;
    job.gymName = gymName;
    const AdminModel admin = m_users.admin();
    job.sale = m_cart.toSale(m_pendingSale->saleId, m_pendingSale->createdAt, paymentType,
                             m_cart.currency(gymCurrency()), admin.user_ID.value_or(QString()),
                             admin.name.value_or(QString()));
    const QString saleId = m_pendingSale->saleId;
    for (const ToSellProduct &line : m_cart.lines()) {
        if (!line.isProduct())
            continue;
        const bool isKnown =
            std::any_of(m_state->inventoryProducts().cbegin(), m_state->inventoryProducts().cend(),
                        [&line](const InventoryProduct &product) { return product.id == line.id; });
        if (isKnown)
            job.sold.append({line.id, line.quantity});
    }
    job.hasCashRegister = gym.hasCashRegisterIntegration.value_or(false);
    job.isVatRegistered = gym.isVatRegistered.value_or(false);

    const LoadToken selling(m_state.get(), [this, paymentType](bool value) {
        setSellLoadingState(value, paymentType);
    });
    const SaleOutcome outcome = co_await recordSale(std::move(job));
    if (!self)
        co_return outcome.isStored;
    if (outcome.isStored) {
        if (!outcome.stock.isEmpty())
            syncLocalInventory(outcome.stock);
        m_cart.clear();
        m_pendingSale.reset();
        syncCart();
    } else if (outcome.isReceiptNotPrepared) {
        showLogsError(u"Sale "_s + saleId +
                      u" was not stored: its receipt could not be written; the cart is kept"_s);
        m_parts.toasts.show(SnackbarType::Error, ToastText::ErrorText,
                            ToastText::ReceiptNotPreparedMessage);
    } else {
        showLogsError(u"Sale "_s + saleId + u" was not stored; the cart is kept"_s);
        // Nothing of the sale was stored; the cart waits for another try of the same sale.
        m_parts.toasts.show(SnackbarType::Error, ToastText::ErrorText,
                            ToastText::SaleNotStoredMessage);
    }
    // The sale is stored and its receipt waits for its folder: staff must not ring it by hand.
    if (outcome.isReceiptMissing)
        m_parts.toasts.show(SnackbarType::Warning, ToastText::Warning,
                            ToastText::ReceiptNotWrittenMessage);
    co_return outcome.isStored;
}

void PointOfSaleController::onLoadProductsEvent() {
    startTask(loadProducts(), lcPointOfSaleController(), u"onLoadProducts"_s);
}

void PointOfSaleController::onPageShownEvent() {
    if (!m_isReady)
        return;
    startAfresh();
    onLoadProductsEvent();
}

void PointOfSaleController::onSearchProduct(const QString &text) {
    m_state->setSearchText(PointOfSaleCatalogue::searchKey(text));
    syncFiltered();
}

void PointOfSaleController::onSelectProduct(int row) {
    const QList<ToSellProduct> &items = m_state->filteredToSellProducts();
    if (row < 0 || row >= items.size())
        return;
    if (m_cart.select(items.at(row), m_state->toSellProducts()))
        cartChanged();
}

void PointOfSaleController::onIncrementSelectedProduct(const QString &lineId) {
    if (m_cart.increment(lineId, m_state->toSellProducts()))
        cartChanged();
}

void PointOfSaleController::onDecrementSelectedProduct(const QString &lineId) {
    if (m_cart.decrement(lineId))
        cartChanged();
}

void PointOfSaleController::onRemoveSelectedProduct(const QString &lineId) {
    if (m_cart.remove(lineId))
        cartChanged();
}

void PointOfSaleController::startSale(ProductSalePaymentType paymentType) {
    startTask(
        [](QPointer<PointOfSaleController> self, ProductSalePaymentType type) -> QCoro::Task<> {
            if (self)
                (void)co_await self->sellProduct(type);
        }(this, paymentType),
        lcPointOfSaleController(), u"onSellProduct"_s);
}

void PointOfSaleController::onSellCashEvent() {
    startSale(ProductSalePaymentType::Cash);
}

void PointOfSaleController::onSellCardEvent() {
    startSale(ProductSalePaymentType::Card);
}

void PointOfSaleController::onSellOtherEvent() {
    startSale(ProductSalePaymentType::Other);
}
