/*
 * Holds what the sales page shows for its two segments and exposes it to QML as read-only
 * properties, which the setters alone change. The properties are grouped by the signal that
 * announces them: the gym values by gymChanged, the months of both segments and of the one shown
 * by monthsChanged, each loading flag by its own signal, and every filter, page, count, summary,
 * pie and top list of a segment by that segment's view signal. A segment's derived values live in
 * one view struct that is replaced whole, so they change together in one notification. The held
 * replies sit beside the views without a signal of their own.
 */
#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include "features/sales/domain/entities/get_point_of_sales_response.h"
#include "features/sales/domain/entities/get_subscriptions_sales_response.h"
#include "features/sales/domain/sales_insights.h"
#include "features/sales/domain/subscription_pie_entry.h"
#include "features/sales/presentation/sales_view_values.h"

/// The sales page's state: per segment (subscriptions, point of sale) the month shown, the
/// months with sales, the reply held, the list's filters and what the page derives from them
/// (the shown page of the list, the days offered, the summaries, the pies and the top sellers).
/// Only `SalesController` sets it.
class SalesState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")

    Q_PROPERTY(bool isSalesBlocked READ isSalesBlocked NOTIFY gymChanged)
    Q_PROPERTY(bool hasPointOfSaleFeature READ hasPointOfSaleFeature NOTIFY gymChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY gymChanged)
    Q_PROPERTY(
        int selectedPreviewSegment READ selectedPreviewSegment NOTIFY selectedPreviewSegmentChanged)
    Q_PROPERTY(QString currentMonthKey READ currentMonthKey NOTIFY monthsChanged)
    Q_PROPERTY(QStringList visibleMonthsWithSales READ visibleMonthsWithSales NOTIFY monthsChanged)

    Q_PROPERTY(QString subscriptionsMonthKey READ subscriptionsMonthKey NOTIFY monthsChanged)
    Q_PROPERTY(QStringList subscriptionsMonthsWithSales READ subscriptionsMonthsWithSales NOTIFY
                   monthsChanged)
    Q_PROPERTY(bool isLoadingSubscriptions READ isLoadingSubscriptions NOTIFY
                   isLoadingSubscriptionsChanged)
    Q_PROPERTY(
        bool hasSubscriptionsResponse READ hasSubscriptionsResponse NOTIFY subscriptionsViewChanged)
    Q_PROPERTY(QList<SubscriptionPieEntry> cardPaymentsBySubscription READ
                   cardPaymentsBySubscription NOTIFY subscriptionsViewChanged)
    Q_PROPERTY(QList<SubscriptionPieEntry> cashPaymentsBySubscription READ
                   cashPaymentsBySubscription NOTIFY subscriptionsViewChanged)
    Q_PROPERTY(
        int displaySalesTypeFilter READ displaySalesTypeFilter NOTIFY subscriptionsViewChanged)
    Q_PROPERTY(QString displaySalesSearchQuery READ displaySalesSearchQuery NOTIFY
                   subscriptionsViewChanged)
    Q_PROPERTY(
        QString displaySalesDayFilter READ displaySalesDayFilter NOTIFY subscriptionsViewChanged)
    Q_PROPERTY(QList<SalesPaymentCard> displaySalesPage READ displaySalesPage NOTIFY
                   subscriptionsViewChanged)
    Q_PROPERTY(int displaySalesCount READ displaySalesCount NOTIFY subscriptionsViewChanged)
    Q_PROPERTY(int displaySalesShownPage READ displaySalesShownPage NOTIFY subscriptionsViewChanged)
    Q_PROPERTY(int displaySalesPageCount READ displaySalesPageCount NOTIFY subscriptionsViewChanged)
    // Lists of texts (not QStringList) so that the day drop-down's list<string> takes them as
    // they are.
    Q_PROPERTY(QList<QString> displaySalesAvailableDays READ displaySalesAvailableDays NOTIFY
                   subscriptionsViewChanged)
    Q_PROPERTY(DisplaySalesSummary displaySalesSummary READ displaySalesSummary NOTIFY
                   subscriptionsViewChanged)
    Q_PROPERTY(QList<SalesSummaryCard> subscriptionsSummaryCards READ subscriptionsSummaryCards
                   NOTIFY subscriptionsViewChanged)
    Q_PROPERTY(
        SalesCounts subscriptionsCounts READ subscriptionsCounts NOTIFY subscriptionsViewChanged)
    Q_PROPERTY(QList<TopSellingEntry> subscriptionsTopSelling READ subscriptionsTopSelling NOTIFY
                   subscriptionsViewChanged)

    Q_PROPERTY(QString pointOfSalesMonthKey READ pointOfSalesMonthKey NOTIFY monthsChanged)
    Q_PROPERTY(QStringList pointOfSalesMonthsWithSales READ pointOfSalesMonthsWithSales NOTIFY
                   monthsChanged)
    Q_PROPERTY(
        bool isLoadingPointOfSales READ isLoadingPointOfSales NOTIFY isLoadingPointOfSalesChanged)
    Q_PROPERTY(
        bool hasPointOfSalesResponse READ hasPointOfSalesResponse NOTIFY pointOfSalesViewChanged)
    Q_PROPERTY(int pointOfSaleDisplayTypeFilter READ pointOfSaleDisplayTypeFilter NOTIFY
                   pointOfSalesViewChanged)
    Q_PROPERTY(
        QString pointOfSaleDayFilter READ pointOfSaleDayFilter NOTIFY pointOfSalesViewChanged)
    Q_PROPERTY(QList<PointOfSaleSaleCard> pointOfSalesPage READ pointOfSalesPage NOTIFY
                   pointOfSalesViewChanged)
    Q_PROPERTY(int pointOfSalesCount READ pointOfSalesCount NOTIFY pointOfSalesViewChanged)
    Q_PROPERTY(int pointOfSalesShownPage READ pointOfSalesShownPage NOTIFY pointOfSalesViewChanged)
    Q_PROPERTY(int pointOfSalesPageCount READ pointOfSalesPageCount NOTIFY pointOfSalesViewChanged)
    Q_PROPERTY(QList<QString> pointOfSalesAvailableDays READ pointOfSalesAvailableDays NOTIFY
                   pointOfSalesViewChanged)
    Q_PROPERTY(PointOfSalesSummary pointOfSalesSummary READ pointOfSalesSummary NOTIFY
                   pointOfSalesViewChanged)
    Q_PROPERTY(QList<SalesSummaryCard> pointOfSalesSummaryCards READ pointOfSalesSummaryCards NOTIFY
                   pointOfSalesViewChanged)
    Q_PROPERTY(
        SalesCounts pointOfSalesCounts READ pointOfSalesCounts NOTIFY pointOfSalesViewChanged)
    Q_PROPERTY(QList<TopSellingEntry> pointOfSalesTopSelling READ pointOfSalesTopSelling NOTIFY
                   pointOfSalesViewChanged)

public:
    /// What one segment's list shows, derived from its reply and filters: one page of `Card`s,
    /// the days offered and the month's figures, summed up as `Summary`.
    template <typename Card, typename Summary>
    struct SegmentView {
        // The type filter as the controller's Filter number.
        int typeFilter = 0;
        QString dayFilter;
        // One page of cards, not the whole filtered list.
        QList<Card> page;
        int count = 0;
        // Both start at 1, so an empty view reads as page 1 of 1.
        int shownPage = 1;
        int pageCount = 1;
        // In Qt 6 QStringList is QList<QString>, the type the day properties declare, so the
        // getters return it as is.
        QStringList days;
        Summary summary;
        QList<SalesSummaryCard> summaryCards;
        SalesCounts counts;
        QList<TopSellingEntry> topSelling;
        // Defaulted member-wise comparison, which setPointOfSalesView relies on to skip an
        // unchanged view; every member type needs an ==.
        bool operator==(const SegmentView &) const = default;
    };
    /// The subscriptions' list, with the search and the pies by plan.
    struct SubscriptionsView : SegmentView<SalesPaymentCard, DisplaySalesSummary> {
        // Card payments split by subscription plan, for one pie.
        QList<SubscriptionPieEntry> cardPie;
        // Cash payments split by subscription plan, for the other pie.
        QList<SubscriptionPieEntry> cashPie;
        // Only the subscriptions list has a search, so the point-of-sale view has no such field.
        QString searchQuery;
        // The defaulted == also compares the SegmentView base, so a change in any shared field
        // counts.
        bool operator==(const SubscriptionsView &) const = default;
    };
    using PointOfSalesView = SegmentView<PointOfSaleSaleCard, PointOfSalesSummary>;

    explicit SalesState(QObject *parent = nullptr);

    [[nodiscard]] bool isSalesBlocked() const { return m_isSalesBlocked; }
    [[nodiscard]] bool hasPointOfSaleFeature() const { return m_hasPointOfSaleFeature; }
    [[nodiscard]] QString currency() const { return m_currency; }
    [[nodiscard]] int selectedPreviewSegment() const { return m_selectedPreviewSegment; }
    // Changes both when a month is set and when the segment is switched; both paths emit
    // monthsChanged.
    [[nodiscard]] QString currentMonthKey() const;
    [[nodiscard]] QStringList visibleMonthsWithSales() const;

    [[nodiscard]] QString subscriptionsMonthKey() const { return m_subscriptionsMonthKey; }
    [[nodiscard]] QStringList subscriptionsMonthsWithSales() const {
        return m_subscriptionsMonthsWithSales;
    }
    [[nodiscard]] bool isLoadingSubscriptions() const { return m_isLoadingSubscriptions; }
    // Returned by reference, so reading the reply does not copy it; empty before a reply is set
    // and after std::nullopt is set.
    [[nodiscard]] const std::optional<GetSubscriptionsSalesResponse> &
    subscriptionsResponse() const {
        return m_subscriptionsResponse;
    }
    [[nodiscard]] bool hasSubscriptionsResponse() const {
        return m_subscriptionsResponse.has_value();
    }
    // The whole view by reference, for reading several of its fields at once.
    [[nodiscard]] const SubscriptionsView &subscriptionsView() const { return m_subscriptions; }
    // This and the getters below return copies of single fields of the view, for the properties
    // above.
    [[nodiscard]] QList<SubscriptionPieEntry> cardPaymentsBySubscription() const {
        return m_subscriptions.cardPie;
    }
    [[nodiscard]] QList<SubscriptionPieEntry> cashPaymentsBySubscription() const {
        return m_subscriptions.cashPie;
    }
    [[nodiscard]] int displaySalesTypeFilter() const { return m_subscriptions.typeFilter; }
    [[nodiscard]] QString displaySalesSearchQuery() const { return m_subscriptions.searchQuery; }
    [[nodiscard]] QString displaySalesDayFilter() const { return m_subscriptions.dayFilter; }
    [[nodiscard]] QList<SalesPaymentCard> displaySalesPage() const { return m_subscriptions.page; }
    [[nodiscard]] int displaySalesCount() const { return m_subscriptions.count; }
    [[nodiscard]] int displaySalesShownPage() const { return m_subscriptions.shownPage; }
    [[nodiscard]] int displaySalesPageCount() const { return m_subscriptions.pageCount; }
    [[nodiscard]] QStringList displaySalesAvailableDays() const { return m_subscriptions.days; }
    [[nodiscard]] DisplaySalesSummary displaySalesSummary() const {
        return m_subscriptions.summary;
    }
    [[nodiscard]] QList<SalesSummaryCard> subscriptionsSummaryCards() const {
        return m_subscriptions.summaryCards;
    }
    [[nodiscard]] SalesCounts subscriptionsCounts() const { return m_subscriptions.counts; }
    [[nodiscard]] QList<TopSellingEntry> subscriptionsTopSelling() const {
        return m_subscriptions.topSelling;
    }

    // The point-of-sale getters mirror the subscription ones, reading the point-of-sale view and
    // months.
    [[nodiscard]] QString pointOfSalesMonthKey() const { return m_pointOfSalesMonthKey; }
    [[nodiscard]] QStringList pointOfSalesMonthsWithSales() const {
        return m_pointOfSalesMonthsWithSales;
    }
    [[nodiscard]] bool isLoadingPointOfSales() const { return m_isLoadingPointOfSales; }
    [[nodiscard]] const std::optional<GetPointOfSalesResponse> &pointOfSalesResponse() const {
        return m_pointOfSalesResponse;
    }
    [[nodiscard]] bool hasPointOfSalesResponse() const {
        return m_pointOfSalesResponse.has_value();
    }
    [[nodiscard]] const PointOfSalesView &pointOfSalesView() const { return m_pointOfSales; }
    [[nodiscard]] int pointOfSaleDisplayTypeFilter() const { return m_pointOfSales.typeFilter; }
    [[nodiscard]] QString pointOfSaleDayFilter() const { return m_pointOfSales.dayFilter; }
    [[nodiscard]] QList<PointOfSaleSaleCard> pointOfSalesPage() const {
        return m_pointOfSales.page;
    }
    [[nodiscard]] int pointOfSalesCount() const { return m_pointOfSales.count; }
    [[nodiscard]] int pointOfSalesShownPage() const { return m_pointOfSales.shownPage; }
    [[nodiscard]] int pointOfSalesPageCount() const { return m_pointOfSales.pageCount; }
    [[nodiscard]] QStringList pointOfSalesAvailableDays() const { return m_pointOfSales.days; }
    [[nodiscard]] PointOfSalesSummary pointOfSalesSummary() const { return m_pointOfSales.summary; }
    [[nodiscard]] QList<SalesSummaryCard> pointOfSalesSummaryCards() const {
        return m_pointOfSales.summaryCards;
    }
    [[nodiscard]] SalesCounts pointOfSalesCounts() const { return m_pointOfSales.counts; }
    [[nodiscard]] QList<TopSellingEntry> pointOfSalesTopSelling() const {
        return m_pointOfSales.topSelling;
    }

    // All setters but the two response setters compare before they write and signal only on a
    // change.
    void setGym(bool isSalesBlocked, bool hasPointOfSaleFeature, QString currency);
    void setSelectedPreviewSegment(int segment);
    // Key and months are written together so that one monthsChanged covers both.
    void setSubscriptionsMonths(QString monthKey, QStringList months);
    // Keeps the months with sales already held and changes only the key.
    void setSubscriptionsMonthKey(QString monthKey);
    void setPointOfSalesMonths(QString monthKey, QStringList months);
    void setPointOfSalesMonthKey(QString monthKey);
    void setIsLoadingSubscriptions(bool value);
    void setIsLoadingPointOfSales(bool value);
    // std::nullopt drops the held reply.
    void setSubscriptionsResponse(std::optional<GetSubscriptionsSalesResponse> response);
    void setPointOfSalesResponse(std::optional<GetPointOfSalesResponse> response);
    void setSubscriptionsView(SubscriptionsView view);
    void setPointOfSalesView(PointOfSalesView view);

Q_SIGNALS:
    // Fires once for any change among blocked, feature and currency.
    void gymChanged();
    void selectedPreviewSegmentChanged();
    // Covers both segments' months as well as currentMonthKey and visibleMonthsWithSales.
    void monthsChanged();
    void isLoadingSubscriptionsChanged();
    void isLoadingPointOfSalesChanged();
    // Covers every field of the subscriptions view and hasSubscriptionsResponse.
    void subscriptionsViewChanged();
    // Covers every field of the point-of-sale view and hasPointOfSalesResponse.
    void pointOfSalesViewChanged();

private:
    // Starts true, so the page counts as blocked until setGym says otherwise.
    bool m_isSalesBlocked = true;
    // False until setGym reports the feature.
    bool m_hasPointOfSaleFeature = false;
    // The currency text shown until setGym passes the gym's own.
    QString m_currency = QStringLiteral("RON");
    // Starts at 0 and is compared with int(SalesPreviewSegment::Subscriptions) by the month
    // getters.
    int m_selectedPreviewSegment = 0;
    QString m_subscriptionsMonthKey;
    QStringList m_subscriptionsMonthsWithSales;
    bool m_isLoadingSubscriptions = false;
    // Kept apart from the view so the view's comparison stays cheap; the view holds only what is
    // derived from it.
    std::optional<GetSubscriptionsSalesResponse> m_subscriptionsResponse;
    SubscriptionsView m_subscriptions;
    QString m_pointOfSalesMonthKey;
    QStringList m_pointOfSalesMonthsWithSales;
    bool m_isLoadingPointOfSales = false;
    std::optional<GetPointOfSalesResponse> m_pointOfSalesResponse;
    PointOfSalesView m_pointOfSales;
};
