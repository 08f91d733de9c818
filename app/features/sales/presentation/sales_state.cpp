/*
 * Each setter compares the new value with the held one and returns without a signal when nothing
 * differs, so bindings re-read only on a real change. The two response setters are the only ones
 * that write without comparing and without a signal. The month key and the months with sales of
 * the segment shown are picked through the selected segment.
 */
#include "features/sales/presentation/sales_state.h"

#include "features/sales/domain/sales_preview_segment.h"

SalesState::SalesState(QObject *parent)
    : QObject(parent) {
}

QString SalesState::currentMonthKey() const {
    // Any value other than the subscriptions segment reads the point-of-sale month.
    return m_selectedPreviewSegment == int(SalesPreviewSegment::Subscriptions)
               ? m_subscriptionsMonthKey
               : m_pointOfSalesMonthKey;
}

QStringList SalesState::visibleMonthsWithSales() const {
    return m_selectedPreviewSegment == int(SalesPreviewSegment::Subscriptions)
               ? m_subscriptionsMonthsWithSales
               : m_pointOfSalesMonthsWithSales;
}

void SalesState::setGym(bool isSalesBlocked, bool hasPointOfSaleFeature, QString currency) {
    // The three gym values share one signal, so it fires once when any of them differs.
    if (m_isSalesBlocked == isSalesBlocked && m_hasPointOfSaleFeature == hasPointOfSaleFeature &&
        m_currency == currency)
        return;
    m_isSalesBlocked = isSalesBlocked;
    m_hasPointOfSaleFeature = hasPointOfSaleFeature;
    m_currency = std::move(currency);
    Q_EMIT gymChanged();
}

void SalesState::setSelectedPreviewSegment(int segment) {
    if (m_selectedPreviewSegment == segment)
        return;
    m_selectedPreviewSegment = segment;
    Q_EMIT selectedPreviewSegmentChanged();
    // monthsChanged fires as well because currentMonthKey and visibleMonthsWithSales follow the
    // selected segment even when no month was set.
    Q_EMIT monthsChanged();
}

void SalesState::setSubscriptionsMonths(QString monthKey, QStringList months) {
    if (m_subscriptionsMonthKey == monthKey && m_subscriptionsMonthsWithSales == months)
        return;
    m_subscriptionsMonthKey = std::move(monthKey);
    m_subscriptionsMonthsWithSales = std::move(months);
    Q_EMIT monthsChanged();
}

void SalesState::setSubscriptionsMonthKey(QString monthKey) {
    // The months with sales already held are passed back unchanged, so only a new key can make
    // this emit.
    setSubscriptionsMonths(std::move(monthKey), m_subscriptionsMonthsWithSales);
}

void SalesState::setPointOfSalesMonths(QString monthKey, QStringList months) {
    if (m_pointOfSalesMonthKey == monthKey && m_pointOfSalesMonthsWithSales == months)
        return;
    m_pointOfSalesMonthKey = std::move(monthKey);
    m_pointOfSalesMonthsWithSales = std::move(months);
    Q_EMIT monthsChanged();
}

void SalesState::setPointOfSalesMonthKey(QString monthKey) {
    setPointOfSalesMonths(std::move(monthKey), m_pointOfSalesMonthsWithSales);
}

void SalesState::setIsLoadingSubscriptions(bool value) {
    if (m_isLoadingSubscriptions == value)
        return;
    m_isLoadingSubscriptions = value;
    Q_EMIT isLoadingSubscriptionsChanged();
}

void SalesState::setIsLoadingPointOfSales(bool value) {
    if (m_isLoadingPointOfSales == value)
        return;
    m_isLoadingPointOfSales = value;
    Q_EMIT isLoadingPointOfSalesChanged();
}

void SalesState::setSubscriptionsResponse(std::optional<GetSubscriptionsSalesResponse> response) {
    // No signal here: bindings on hasSubscriptionsResponse re-read only when setSubscriptionsView
    // emits subscriptionsViewChanged.
    m_subscriptionsResponse = std::move(response);
}

void SalesState::setPointOfSalesResponse(std::optional<GetPointOfSalesResponse> response) {
    // Likewise, hasPointOfSalesResponse is re-read only on pointOfSalesViewChanged.
    m_pointOfSalesResponse = std::move(response);
}

void SalesState::setSubscriptionsView(SubscriptionsView view) {
    // Cheap to compare: the view holds one page of entries, the days and the month's figures.
    if (m_subscriptions == view)
        return;
    m_subscriptions = std::move(view);
    Q_EMIT subscriptionsViewChanged();
}

void SalesState::setPointOfSalesView(PointOfSalesView view) {
    // The defaulted == compares every field, so a refresh that derives the same page, days and
    // figures emits nothing.
    if (m_pointOfSales == view)
        return;
    m_pointOfSales = std::move(view);
    Q_EMIT pointOfSalesViewChanged();
}
