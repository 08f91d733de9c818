#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QDate>
#include <QHash>
#include <QQmlEngine>
#include <QString>

#include "core/async/load_token.h"
#include "core/common_models/gym_full_model.h"
#include "core/dependency_injection/controller.h"
#include "core/design_system/charts/pie_chart_section.h"
#include "core/logger/logger_mixin.h"
#include "features/sales/domain/display_sales_filter.h"
#include "features/sales/domain/sales_preview_segment.h"
#include "features/sales/domain/sales_repository.h"
#include "features/sales/presentation/sales_state.h"

class AdminRestrictionController;
class Clock;
class CurrentGym;
class InterfaceLanguage;
class TransformDateController;
class UserController;

/// The sales page: for the current gym, the month's subscription payments and point-of-sale
/// sales, one report per segment, each with its month, its months with sales, its filters and
/// what the page derives from them. Segments load on their first showing; a newer request of a
/// segment wins over an older one still on its way. A change of gym, and each later showing of
/// the page, drop the held reports and start over.
class SalesController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(SalesState *state READ state CONSTANT)

public:
    enum Segment {
        Subscriptions = int(SalesPreviewSegment::Subscriptions),
        PointOfSale = int(SalesPreviewSegment::PointOfSale),
    };
    Q_ENUM(Segment)
    enum Filter {
        All = int(DisplaySalesFilter::All),
        Card = int(DisplaySalesFilter::Card),
        Cash = int(DisplaySalesFilter::Cash),
        Other = int(DisplaySalesFilter::Other),
    };
    Q_ENUM(Filter)

    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        SalesRepository &repository;
        const TransformDateController &dates;
        const Clock &clock;
        const CurrentGym &currentGym;
        /// A change of the administrator may change the restrictions.
        const UserController &users;
        /// The administrator's restrictions in the current gym, all set when there is no entry.
        const AdminRestrictionController &restrictions;
        /// The interface language, whose switch writes the days on screen anew.
        InterfaceLanguage &language;
    };

    SalesController(Parts parts, std::unique_ptr<SalesState> state, QObject *parent = nullptr);
    ~SalesController() override;

    [[nodiscard]] SalesState *state() const { return m_state.get(); }

    /// First load of a segment: the backend's month, unless the segment holds a reply or its
    /// first load runs; nothing while sales are blocked.
    QCoro::Task<> subscriptionsInitState();
    QCoro::Task<> pointOfSalesInitState();
    /// Loads `monthKey` in the segment shown.
    QCoro::Task<> changeMonth(QString monthKey);

    [[nodiscard]] bool hasPointOfSaleFeature() const;
    [[nodiscard]] bool isSalesBlockedForThisAdmin() const;
    [[nodiscard]] QString gymName() const;
    [[nodiscard]] QString gymCurrency() const;

    [[nodiscard]] SubscriptionPaymentStatisticsModel subscriptionsResponseStatistics() const;
    [[nodiscard]] ProductPaymentStatisticsModel pointOfSalesResponseStatistics() const;
    [[nodiscard]] QList<SubscriptionPaymentEntryModel> getBaseDisplaySalesList() const;
    [[nodiscard]] QList<SubscriptionPaymentEntryModel> getFilteredDisplaySales() const;
    [[nodiscard]] QStringList getDisplaySalesAvailableDays() const;
    [[nodiscard]] DisplaySalesSummary getDisplaySalesSummary() const;
    [[nodiscard]] QList<ProductSale> getListOfPointOfSales() const;
    [[nodiscard]] QList<ProductSale> getBasePointOfSalesList() const;
    [[nodiscard]] QList<ProductSale> getFilteredPointOfSales() const;
    [[nodiscard]] QStringList getPointOfSalesAvailableDays() const;
    [[nodiscard]] PointOfSalesSummary getPointOfSalesSummary() const;

    Q_INVOKABLE void onSubscriptionsInitStateEvent();
    Q_INVOKABLE void onPointOfSalesInitStateEvent();
    Q_INVOKABLE void onChangeMonthEvent(const QString &monthKey);
    Q_INVOKABLE void onChangePreviewSegment(int segment);
    /// The page is on screen (again): the held reports are dropped and the subscriptions
    /// segment loads anew.
    Q_INVOKABLE void onPageShownEvent();
    Q_INVOKABLE void onPageHiddenEvent();
    Q_INVOKABLE void onUpdateDisplaySalesSearchQuery(const QString &text);
    Q_INVOKABLE void onUpdateDisplaySalesDayFilter(const QString &day);
    Q_INVOKABLE void onUpdateDisplaySalesTypeFilter(int filter);
    Q_INVOKABLE void onChangeDisplaySalesPage(int page);
    Q_INVOKABLE void onUpdatePointOfSaleDayFilter(const QString &day);
    Q_INVOKABLE void onUpdatePointOfSaleDisplayTypeFilter(int filter);
    Q_INVOKABLE void onChangePointOfSalesPage(int page);

    /// The sections of a pie of `entries` with `touchedIndex` touched (-1: none).
    Q_INVOKABLE [[nodiscard]] QList<PieChartSection>
    pieSections(const QList<SubscriptionPieEntry> &entries, int touchedIndex) const;
    /// 5 between the sections of a pie of fewer than five entries, else 2.
    Q_INVOKABLE [[nodiscard]] double pieSectionsSpace(int count) const;

private:
    /// A payment with what the filters and sums read of it, worked out once per reply.
    struct PaymentRow {
        SubscriptionPaymentEntryModel entry;
        bool isCard = false;
        QDateTime date; // invalid when undated
        QString haystack;
        double amount = 0;
    };
    struct SaleRow {
        ProductSale sale;
        QDateTime date;
    };
    /// Positions in the rows, newest first, by type filter.
    struct Order {
        QList<qsizetype> all;
        QList<qsizetype> card;
        QList<qsizetype> cash;
        QList<qsizetype> other;
        [[nodiscard]] const QList<qsizetype> &of(int filter) const;
    };

    void syncGym();
    void onGymDocumentChanged();
    void onGymChanged();
    void startOver();
    QCoro::Task<> firstLoad(Segment segment);
    /// One request of a segment; true when its reply is now held.
    QCoro::Task<bool> fetch(Segment segment, QString monthKey, LoadToken load);
    [[nodiscard]] LoadSequence &loadsOf(Segment segment);
    void holdSubscriptions(GetSubscriptionsSalesResponse reply);
    void holdPointOfSales(GetPointOfSalesResponse reply);
    void constructPieChartDataEvent();
    void resetPointOfSalesDisplayFilters();
    void refreshSubscriptions();
    void refreshPointOfSales();
    /// The day texts in the new language, the chosen days kept.
    void relabelDays();
    [[nodiscard]] QString dayLabel(const QDateTime &date) const;
    [[nodiscard]] QString timeText(const QDateTime &date) const;
    [[nodiscard]] QString money(double amount, const QString &currency) const;
    [[nodiscard]] QList<qsizetype> filteredPayments() const;
    [[nodiscard]] QList<qsizetype> filteredSales() const;
    [[nodiscard]] QList<SalesSummaryCard> summaryCards(const QList<std::pair<QString, int>> &counts,
                                                       const QList<double> &amounts) const;

    Parts m_parts;
    std::unique_ptr<SalesState> m_state;
    const CurrentGym &m_currentGym;
    // The gym of the document the page last followed; another one starts it over.
    QString m_followedGym;
    bool m_isShown = false;
    LoadSequence m_subscriptionLoads{m_state.get(), &SalesState::setIsLoadingSubscriptions};
    LoadSequence m_pointOfSaleLoads{m_state.get(), &SalesState::setIsLoadingPointOfSales};
    // Follows each segment's first load, which a second call leaves to run.
    std::optional<LoadToken> m_firstLoads[2];

    QList<PaymentRow> m_payments;
    Order m_paymentOrder;
    QList<SaleRow> m_sales;
    Order m_saleOrder;
    QList<TopSellingEntry> m_topProducts;
    QList<SubscriptionPieEntry> m_cardPie;
    QList<SubscriptionPieEntry> m_cashPie;
    QList<TopSellingEntry> m_topSubscriptions;
    int m_displayTypeFilter = All;
    QString m_searchQuery;
    QString m_displayDayFilter;
    int m_pointOfSaleTypeFilter = All;
    QString m_pointOfSaleDayFilter;
    int m_displaySalesPage = 1;
    int m_pointOfSalesPage = 1;
    mutable QHash<QDate, QString> m_dayLabels;
};
