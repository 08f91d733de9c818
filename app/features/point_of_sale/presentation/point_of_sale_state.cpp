/*
 * Holds the point of sale's shared state and turns the controller's lists into the grid and cart
 * models. Each setter behind a notifying property compares before it writes, so an unchanged value
 * emits nothing. The three sell flags share one change signal, which also covers the derived
 * isAnySellLoading. The grid and cart lists are stored as given and also mirrored into row lists
 * that pair each item with a flag.
 */
#include "features/point_of_sale/presentation/point_of_sale_state.h"

#include "core/common_algorithms/number_formats.h"

PointOfSaleState::PointOfSaleState(QObject *parent)
    : QObject(parent)
    , m_catalogue(this)
    , m_cart(this) {
}

// Rounds before formatting, so a sum such as 0.1 + 0.2 shows as 0.3 while total() keeps the
// unrounded value.
QString PointOfSaleState::totalText() const {
    return plainDecimalText(round2(m_total)) + u' ' + m_totalCurrency;
}

void PointOfSaleState::setIsLoading(bool value) {
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

// One helper serves all three flags, and only a real change emits sellLoadingChanged.
void PointOfSaleState::setSellFlag(bool &flag, bool value) {
    if (flag == value)
        return;
    flag = value;
    Q_EMIT sellLoadingChanged();
}

void PointOfSaleState::setIsCashSellLoading(bool value) {
    setSellFlag(m_isCashSellLoading, value);
}

void PointOfSaleState::setIsCardSellLoading(bool value) {
    setSellFlag(m_isCardSellLoading, value);
}

void PointOfSaleState::setIsOtherSellLoading(bool value) {
    setSellFlag(m_isOtherSellLoading, value);
}

void PointOfSaleState::setFilteredToSellProducts(QList<ToSellProduct> items,
                                                 QList<bool> isSelectable) {
    QList<CatalogueRow> rows;
    rows.reserve(items.size());
    // A flag list shorter than the items leaves the remaining items selectable, since a missing
    // flag reads as true.
    for (qsizetype i = 0; i < items.size(); ++i)
        rows.append({items.at(i), isSelectable.value(i, true)});
    m_filteredToSellProducts = std::move(items);
    m_catalogue.setRows(std::move(rows));
}

void PointOfSaleState::setSelectedProducts(QList<ToSellProduct> lines, QList<bool> canIncrement) {
    QList<CartRow> rows;
    rows.reserve(lines.size());
    // Here a missing flag reads as false, so a line without a flag cannot be raised from the cart.
    for (qsizetype i = 0; i < lines.size(); ++i)
        rows.append({lines.at(i), canIncrement.value(i, false)});
    m_selectedProducts = std::move(lines);
    m_cart.setRows(std::move(rows));
}

void PointOfSaleState::setTotal(double total, QString currency) {
    // An exact compare of the double and the currency: any change to either emits totalChanged
    // once.
    if (m_total == total && m_totalCurrency == currency)
        return;
    m_total = total;
    m_totalCurrency = std::move(currency);
    Q_EMIT totalChanged();
}

void PointOfSaleState::setWaitingReceipts(int count) {
    if (m_waitingReceipts == count)
        return;
    m_waitingReceipts = count;
    Q_EMIT waitingReceiptsChanged();
}
