/*
 * Drives the inventory page. It reads the current gym's products through the repository and holds
 * them in the state object the page binds to. It keeps that list, the low-stock count and the add
 * and edit forms in step with each store call. Reads go through a load sequence, so a read that a
 * newer load has overtaken is dropped, and each list waits out a short pause on a timer before it
 * appears. Page events check their input and start coroutines that take their values as
 * parameters; add, edit and remove check again that the controller still exists after their store
 * call.
 */
#include "features/inventory/presentation/inventory_controller.h"

#include <algorithm>
#include <utility>

#include <QUuid>

#include "core/async/start_task.h"
#include "core/current_gym/current_gym.h"
#include "core/interface_language/interface_language.h"
#include "features/inventory/domain/inventory_rules.h"
#include "features/inventory/presentation/inventory_page_rules.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcInventoryController, "tavrix.inventory.InventoryController")

namespace {

// The currency a new product gets when the gym gives none, or gives an empty one.
const QString defaultCurrency = u"RON"_s;

} // namespace

InventoryController::InventoryController(Parts parts, std::unique_ptr<InventoryState> state,
                                         QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcInventoryController())
    , m_repository(parts.repository)
    , m_state(std::move(state))
    , m_currentGym(parts.currentGym) {
    // start() on a running timer restarts it, so two reads that finish within one pause lead to a
    // single showPausedProducts, which shows the later list.
    m_loadPause.setSingleShot(true);
    m_loadPause.setInterval(kLoadPause);
    connect(&m_loadPause, &QTimer::timeout, this, &InventoryController::showPausedProducts);
    connect(&m_currentGym, &CurrentGym::documentChanged, this,
            &InventoryController::onGymDocumentChanged);
    // Relays a language change so the page rereads vatGroupLabels, which are translated again on
    // each call.
    connect(&parts.language, &InterfaceLanguage::codeChanged, this,
            &InventoryController::vatGroupLabelsChanged);
}

InventoryController::~InventoryController() = default;

QList<QString> InventoryController::vatGroupLabels() const {
    return InventoryPageRules::buildVatGroupOptions();
}

void InventoryController::onReady() {
    // Set before the first read; onPageShownEvent ignores every call made before this point.
    m_isReady = true;
    // An unforced read, which loads only while the list is still empty.
    onLoadInventoryEvent();
}

void InventoryController::onGymDocumentChanged() {
    // Another gym's document starts the page afresh; later snapshots of the same gym, and the
    // wait for a new gym's document, leave the list alone. The list held may be that gym's
    // already: the administrator went back to it before the other one's document came.
    if (m_currentGym.documentName() == m_loadedGym)
        return;
    startAfresh();
    // Forced, because startAfresh has just emptied the list and the new gym's products must be
    // read regardless.
    startTask(loadInventory(true), lcInventoryController(), u"onGymDocumentChanged"_s);
}

void InventoryController::startAfresh() {
    m_recountedProductId.clear();
    // -1 is the value each reset in this controller gives changedStock: no refused count is shown.
    m_state->setChangedStock(-1);
    m_state->setSelectedProduct(std::nullopt);
    m_state->setEditProductVatGroup(InventoryRules::defaultVatGroup);
    m_state->setAddProductQuantity(0);
    m_state->setAddProductVatGroup(InventoryRules::defaultVatGroup);
    m_state->setProducts({});
    // Recounting right after the list is emptied sets the low-stock count to 0.
    syncLowStockCounter();
}

void InventoryController::syncLowStockCounter() {
    // Example: quantities 9, 10 and 0 give a count of 2, because 10 is not below the limit.
    int low = 0;
    for (const InventoryProduct &product : m_state->products())
        low += InventoryRules::isLowStock(product.quantity) ? 1 : 0;
    m_state->setLowStockCount(low);
}

QCoro::Task<> InventoryController::loadInventory(bool force) {
    // Unforced, with products already shown: there is no read, only the count is refreshed.
    if (!force && !m_state->products().isEmpty()) {
        syncLowStockCounter();
        co_return;
    }
    const QString gym = m_currentGym.documentName();
    // Recorded before the read, so a gym change that arrives during the read compares against this
    // gym and restarts the page.
    m_loadedGym = gym;
    InventoryRepository &repository = m_repository;
    // The check after the await drops this read's result when isCurrent reports that a newer load
    // has taken over.
    LoadToken load = m_loads.start();
    const Result<QList<InventoryProduct>> products = co_await repository.getInventory(gym);
    if (!load.isCurrent())
        co_return;
    // A failed read shows as an empty inventory; the data source has logged why. The list waits
    // out the pause on the controller's timer rather than in this coroutine: a coroutine waiting
    // on a timer of its own would stay suspended, and its frame allocated, if the program ended
    // first.
    m_pausedProducts = products ? *products : QList<InventoryProduct>{};
    // A later read that also finishes within the pause replaces both the buffered list and this
    // token.
    m_pausedLoad = std::move(load);
    m_loadPause.start();
}

void InventoryController::showPausedProducts() {
    // A newer load has started during the pause: it shows its own list.
    if (!m_pausedLoad || !m_pausedLoad->isCurrent())
        return;
    // std::exchange hands the list over and leaves the buffer empty, so the products are not held
    // twice.
    m_state->setProducts(std::exchange(m_pausedProducts, {}));
    syncLowStockCounter();
    m_pausedLoad.reset();
}

QCoro::Task<bool> InventoryController::addProduct(QString name, double price) {
    QPointer<InventoryController> self(this);
    const GymFullModel gym = m_currentGym.gym();
    InventoryProduct product;
    // A fresh random id; the repository writes the product whole under it.
    product.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    product.name = std::move(name);
    product.price = price;
    // Falls back to the default currency both when the gym has no currency and when it has an
    // empty one.
    product.currency = gym.gymCurrency.value_or(defaultCurrency);
    if (product.currency.isEmpty())
        product.currency = defaultCurrency;
    product.quantity = m_state->addProductQuantity();
    product.vatGroup = m_state->addProductVatGroup();
    // With an empty name the repository fails without touching the store, and the add returns
    // false.
    const QString gymName = gym.name.value_or(QString());
    const LoadToken listed = m_loads.follow();
    InventoryRepository &repository = m_repository;

    // Named so it lives until the coroutine returns; onAddProductEvent refuses a new add while
    // isAdding is set.
    const LoadToken adding(m_state.get(), &InventoryState::setIsAdding);
    const Result<> stored = co_await repository.addToInventory(gymName, product);
    // The controller may have been destroyed during the store. A failed store leaves the list and
    // the form as they were.
    if (!self || !stored)
        co_return false;
    // The list shown belongs to another gym now: the new product is not one of its products.
    if (listed.isCurrent()) {
        QList<InventoryProduct> products = m_state->products();
        products.append(product);
        m_state->setProducts(std::move(products));
        syncLowStockCounter();
    }
    // The add form is reset even when the list was not appended to, because the product was
    // stored.
    m_state->setAddProductQuantity(0);
    m_state->setAddProductVatGroup(InventoryRules::defaultVatGroup);
    Q_EMIT productAdded();
    co_return true;
}

QCoro::Task<bool> InventoryController::editProduct(InventoryProduct product,
                                                   std::optional<QString> name,
                                                   std::optional<double> price,
                                                   std::optional<qint64> quantity,
                                                   std::optional<qint64> vatGroup) {
    // Only values that differ from the product shown become changes. A changed quantity also
    // records the quantity shown as the stock it was counted against.
    InventoryProductChanges changes =
        InventoryProductChanges::between(product, std::move(name), price, quantity, vatGroup);
    // Example: the page showed 8 and the person counted 5, but another desk had sold down to 6, so
    // the store refused and the list now shows 6. If the person then confirms 6, between finds no
    // change, yet the count is still sent with 6 as the stock shown.
    if (quantity && !changes.quantity && product.id == m_recountedProductId) {
        changes.quantity = quantity;
        changes.shownQuantity = product.quantity;
    }
    // Nothing differs, so there is no store call; the result is false, as it is for a failure.
    if (changes.isEmpty())
        co_return false;
    QPointer<InventoryController> self(this);
    const QString gymName = m_currentGym.documentName();
    InventoryRepository &repository = m_repository;
    const LoadToken updating(m_state.get(), &InventoryState::setIsUpdating);
    // Clears any earlier refusal before the new attempt, so the form does not keep showing an old
    // stock.
    m_state->setChangedStock(-1);
    const Result<InventoryProductUpdate> stored =
        co_await repository.updateProduct(gymName, product.id, changes);
    if (!self || !stored)
        co_return false;
    // On a refused count nothing was stored, so only the quantity takes the stored stock; the
    // other typed fields are not applied.
    InventoryProduct updated = product;
    if (stored->changedStock)
        updated.quantity = *stored->changedStock;
    else
        updated = changes.appliedTo(product);
    QList<InventoryProduct> products = m_state->products();
    // Replaces the product in place, keeping the list's order; an id that is no longer listed
    // leaves the list unchanged.
    for (InventoryProduct &entry : products) {
        if (entry.id == product.id) {
            entry = updated;
            break;
        }
    }
    m_state->setProducts(std::move(products));
    // A refused count: the selection takes the stored stock only while this product is still the
    // one selected.
    if (stored->changedStock) {
        // Another desk changed the stock after the page showed it: the count typed may not
        // hold any more. The form shows the stock as it is and asks for a new count.
        if (m_state->selectedProductId() == product.id)
            m_state->setSelectedProduct(updated);
        // Remembered so that the next save of this product sends its count even when it equals the
        // stock now shown.
        m_recountedProductId = product.id;
        m_state->setChangedStock(static_cast<int>(*stored->changedStock));
        syncLowStockCounter();
        // False keeps the edit form open on the product: productUpdated is not emitted and the
        // selection is not cleared.
        co_return false;
    }
    // Clearing the selection also forgets any recount and any changed stock.
    onClearSelectedProduct();
    syncLowStockCounter();
    Q_EMIT productUpdated();
    co_return true;
}

QCoro::Task<bool> InventoryController::removeProduct(InventoryProduct product) {
    QPointer<InventoryController> self(this);
    const QString gymName = m_currentGym.documentName();
    InventoryRepository &repository = m_repository;
    const Result<> removed = co_await repository.removeProduct(gymName, product.id);
    if (!self || !removed)
        co_return false;
    QList<InventoryProduct> products = m_state->products();
    // Removes by id, so a list that no longer holds the product is left unchanged.
    products.removeIf([&product](const InventoryProduct &entry) { return entry.id == product.id; });
    m_state->setProducts(std::move(products));
    Q_EMIT productRemoved();
    onClearSelectedProduct();
    syncLowStockCounter();
    co_return true;
}

void InventoryController::onLoadInventoryEvent() {
    // Unforced, so it reads only while the list is empty.
    startTask(loadInventory(), lcInventoryController(), u"onLoadInventoryEvent"_s);
}

void InventoryController::onPageShownEvent() {
    if (!m_isReady)
        return;
    startAfresh();
    startTask(loadInventory(true), lcInventoryController(), u"onPageShownEvent"_s);
}

void InventoryController::onAddProductEvent(const QString &name, const QString &priceText) {
    const auto price = InventoryRules::priceFromText(priceText);
    const QString trimmed = name.trimmed();
    // The form has checked both; anything else is not a product.
    if (!price || trimmed.isEmpty() || m_state->isAdding())
        return;
    // The coroutine lambda captures nothing. Its arguments are copied into the coroutine frame,
    // which outlives the temporary lambda, while captures would live in the lambda object and
    // dangle once it is gone.
    startTask(
        [](QPointer<InventoryController> self, QString productName,
           double productPrice) -> QCoro::Task<> {
            if (self)
                (void)co_await self->addProduct(std::move(productName), productPrice);
        }(this, trimmed, *price),
        lcInventoryController(), u"onAddProductEvent"_s);
}

void InventoryController::onSetAddProductQuantity(int quantity) {
    // Example: -3 becomes 0 and 2,000,000 becomes 1,000,000; the cast is exact because the most
    // fits in an int.
    m_state->setAddProductQuantity(
        std::clamp(quantity, 0, static_cast<int>(InventoryRules::maxQuantity)));
}

void InventoryController::onAddProductQuantityIncrement() {
    // The services refuse a stock above the most: it is never offered.
    if (m_state->addProductQuantity() < InventoryRules::maxQuantity)
        m_state->setAddProductQuantity(m_state->addProductQuantity() + 1);
}

void InventoryController::onAddProductQuantityDecrement() {
    // Stops at 0, so the counter never goes negative.
    if (m_state->addProductQuantity() > 0)
        m_state->setAddProductQuantity(m_state->addProductQuantity() - 1);
}

void InventoryController::onResetQuantityCounter() {
    m_state->setAddProductQuantity(0);
}

void InventoryController::onSetAddProductVatGroup(int group) {
    m_state->setAddProductVatGroup(group);
}

void InventoryController::onResetAddProductVatGroup() {
    m_state->setAddProductVatGroup(InventoryRules::defaultVatGroup);
}

void InventoryController::onSelectProductEvent(const QString &productId) {
    for (const InventoryProduct &product : m_state->products()) {
        if (product.id == productId) {
            // Selecting another product drops the previous product's recount and refused stock.
            // Selecting the same product again keeps them, so a refused count can still be saved.
            // An id that is not in the list changes nothing.
            if (productId != m_state->selectedProductId()) {
                m_recountedProductId.clear();
                m_state->setChangedStock(-1);
            }
            m_state->setSelectedProduct(product);
            // The edit form's VAT group starts at the product's own group.
            m_state->setEditProductVatGroup(static_cast<int>(product.vatGroup));
            return;
        }
    }
}

void InventoryController::onClearSelectedProduct() {
    m_recountedProductId.clear();
    m_state->setChangedStock(-1);
    m_state->setSelectedProduct(std::nullopt);
    m_state->setEditProductVatGroup(InventoryRules::defaultVatGroup);
}

void InventoryController::onSetEditProductVatGroup(int group) {
    m_state->setEditProductVatGroup(group);
}

void InventoryController::onEditProductEvent(const QString &name, const QString &priceText,
                                             int quantity) {
    const auto &selected = m_state->selectedProduct();
    const auto price = InventoryRules::priceFromText(priceText);
    // The form has checked all three; a stock out of range would only be refused by the store.
    const bool isQuantity = quantity >= 0 && quantity <= InventoryRules::maxQuantity;
    // isUpdating refuses an edit while another one is being stored.
    if (!selected || !price || !isQuantity || name.trimmed().isEmpty() || m_state->isUpdating())
        return;
    // The selected product is copied into the coroutine, so the edit compares against the product
    // as it was selected even if the selection changes meanwhile. The VAT group comes from the
    // form's state, not from a parameter.
    startTask(
        [](QPointer<InventoryController> self, InventoryProduct product, QString newName,
           double newPrice, qint64 newQuantity, qint64 newVatGroup) -> QCoro::Task<> {
            if (self)
                (void)co_await self->editProduct(std::move(product), std::move(newName), newPrice,
                                                 newQuantity, newVatGroup);
        }(this, *selected, name.trimmed(), *price, qint64(quantity),
                                                                    m_state->editProductVatGroup()),
        lcInventoryController(), u"onEditProductEvent"_s);
}

void InventoryController::onRemoveProductEvent() {
    const auto &selected = m_state->selectedProduct();
    if (!selected)
        return;
    // Copies the selected product, so the removal still targets it if the selection is cleared
    // before the store answers.
    startTask(
        [](QPointer<InventoryController> self, InventoryProduct product) -> QCoro::Task<> {
            if (self)
                (void)co_await self->removeProduct(std::move(product));
        }(this, *selected),
        lcInventoryController(), u"onRemoveProductEvent"_s);
}
