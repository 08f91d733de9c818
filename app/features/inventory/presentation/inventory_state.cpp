/*
 * Holds the inventory page's values and announces each change to the views. Every setter except
 * setProducts goes through assign, which writes the value and emits the member's own signal only
 * when the value differs, so setting an equal value again raises no binding update. Products are
 * handed to the owned list model instead. The selected-product getters all read one optional and
 * fall back to an empty string or 0 when it is empty.
 */
#include "features/inventory/presentation/inventory_state.h"

#include "core/common_algorithms/number_formats.h"

namespace {

// The signal is passed as a pointer to member and called on state. The equality check needs T to
// support ==, so for the optional product, setting an equal product again emits nothing.
template <typename T, typename Signal>
void assign(InventoryState *state, T &member, T value, Signal changed) {
    if (member == value)
        return;
    member = std::move(value);
    Q_EMIT(state->*changed)();
}

} // namespace

InventoryState::InventoryState(QObject *parent)
    : QObject(parent)
    , m_products(this) {
}

QString InventoryState::selectedProductId() const {
    return m_selectedProduct ? m_selectedProduct->id : QString();
}

QString InventoryState::selectedProductName() const {
    return m_selectedProduct ? m_selectedProduct->name : QString();
}

QString InventoryState::selectedProductPriceText() const {
    return m_selectedProduct ? plainDecimalText(m_selectedProduct->price) : QString();
}

int InventoryState::selectedProductQuantity() const {
    return m_selectedProduct ? static_cast<int>(m_selectedProduct->quantity) : 0;
}

void InventoryState::setIsLoading(bool value) {
    assign(this, m_isLoading, value, &InventoryState::isLoadingChanged);
}

void InventoryState::setIsAdding(bool value) {
    assign(this, m_isAdding, value, &InventoryState::isAddingChanged);
}

void InventoryState::setIsUpdating(bool value) {
    assign(this, m_isUpdating, value, &InventoryState::isUpdatingChanged);
}

void InventoryState::setProducts(QList<InventoryProduct> products) {
    m_products.setRows(std::move(products));
}

void InventoryState::setLowStockCount(int count) {
    assign(this, m_lowStockCount, count, &InventoryState::lowStockCountChanged);
}

void InventoryState::setAddProductQuantity(int quantity) {
    assign(this, m_addProductQuantity, quantity, &InventoryState::addProductQuantityChanged);
}

void InventoryState::setAddProductVatGroup(int group) {
    assign(this, m_addProductVatGroup, group, &InventoryState::addProductVatGroupChanged);
}

void InventoryState::setEditProductVatGroup(int group) {
    assign(this, m_editProductVatGroup, group, &InventoryState::editProductVatGroupChanged);
}

void InventoryState::setSelectedProduct(std::optional<InventoryProduct> product) {
    assign(this, m_selectedProduct, std::move(product), &InventoryState::selectedProductChanged);
}

void InventoryState::setChangedStock(int stock) {
    assign(this, m_changedStock, stock, &InventoryState::changedStockChanged);
}
