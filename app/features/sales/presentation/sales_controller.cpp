/*
 * Drives the sales page. It follows the current gym and the administrator's restrictions, loads a
 * month's subscription payments and point-of-sale sales through the repository, and turns them
 * into finished views held by SalesState. Each reply is copied into row lists (the item plus its
 * local date) and position lists sorted newest first per way of payment, so filters, paging and
 * summaries work on indices without sorting again. Every change of filter, search, page, month,
 * language or gym ends in refreshSubscriptions or refreshPointOfSales, which rebuild the whole
 * view and hand it to the state. Loads run as coroutines, and a reply whose LoadToken is no longer
 * current after the wait is dropped.
 */
#include "features/sales/presentation/sales_controller.h"

#include <algorithm>
#include <numeric>

#include <QSet>

#include "core/async/start_task.h"
#include "core/common_algorithms/number_formats.h"
#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/interface_language/interface_language.h"
#include "features/sales/domain/sales_rules.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcSalesController, "tavrix.sales.SalesController")

namespace {

// Used when the gym's document names no currency, or an empty one.
constexpr auto defaultCurrency = "RON";

// Absent and empty texts both show as "-".
QString orDash(const std::optional<QString> &text) {
    return text && !text->isEmpty() ? *text : u"-"_s;
}

// An absent date gives an invalid QDateTime. newestFirst sorts such rows last, and dayLabel and
// timeText show them as today and now.
QDateTime localDateTime(const std::optional<DateTime> &date) {
    return date ? date->toQDateTime().toLocalTime() : QDateTime();
}

/// Positions 0..n-1 sorted by date, newest first, the undated last; equal dates keep their order.
template <typename Row>
QList<qsizetype> newestFirst(const QList<Row> &rows, QList<qsizetype> positions) {
    // Applies the same rule as sales_rules' date sort, but reorders positions into `rows` rather
    // than the rows themselves, so one row list serves several orders. Example: dates [10:00,
    // none, 12:00] at positions 0, 1, 2 come out as 2, 0, 1.
    std::stable_sort(positions.begin(), positions.end(), [&rows](qsizetype a, qsizetype b) {
        const QDateTime &first = rows[a].date;
        const QDateTime &second = rows[b].date;
        if (!first.isValid())
            return false;
        if (!second.isValid())
            return true;
        return first > second;
    });
    return positions;
}

} // namespace

// Any filter value other than Card, Cash or Other, All included, yields the order of every row.
const QList<qsizetype> &SalesController::Order::of(int filter) const {
    switch (filter) {
    case Card:
        return card;
    case Cash:
        return cash;
    case Other:
        return other;
    default:
        return all;
    }
}

SalesController::SalesController(Parts parts, std::unique_ptr<SalesState> state, QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcSalesController())
    , m_parts(std::move(parts))
    , m_state(std::move(state))
    , m_currentGym(m_parts.currentGym)
    , m_followedGym(gymName()) {
    // A switch empties the document, and with it the gym's flags, until the new one comes.
    connect(&m_currentGym, &CurrentGym::nameChanged, this, &SalesController::syncGym);
    connect(&m_currentGym, &CurrentGym::documentChanged, this,
            &SalesController::onGymDocumentChanged);
    // A different administrator can carry different restrictions, so the blocked flag is read
    // again.
    connect(&m_parts.users, &UserController::adminChanged, this, &SalesController::syncGym);
    // Day texts depend on the interface language, so relabelDays rebuilds them and re-points the
    // day filters.
    connect(&m_parts.language, &InterfaceLanguage::codeChanged, this,
            &SalesController::relabelDays);
    // syncGym runs first so the state already holds the block, feature flag and currency. syncGym
    // refreshes only when the flag or currency differs from what the state held, so both views are
    // refreshed here regardless.
    syncGym();
    refreshSubscriptions();
    refreshPointOfSales();
}

SalesController::~SalesController() = default;

bool SalesController::hasPointOfSaleFeature() const {
    // An unset flag counts as no point-of-sale feature.
    return m_currentGym.gym().hasInventoryAndSales.value_or(false);
}

bool SalesController::isSalesBlockedForThisAdmin() const {
    return m_parts.restrictions.currentRestrictions().blockSales;
}

QString SalesController::gymName() const {
    return m_currentGym.documentName();
}

QString SalesController::gymCurrency() const {
    const QString currency = m_currentGym.gym().gymCurrency.value_or(QString());
    return currency.isEmpty() ? QString::fromLatin1(defaultCurrency) : currency;
}

void SalesController::syncGym() {
    const bool hadFeature = m_state->hasPointOfSaleFeature();
    const QString oldCurrency = m_state->currency();
    // The old flag and currency are read before setGym so a change can be detected. A change of
    // the block alone triggers no refresh here.
    m_state->setGym(isSalesBlockedForThisAdmin(), hasPointOfSaleFeature(), gymCurrency());
    // Without the feature, the point-of-sale segment cannot stay selected.
    if (!m_state->hasPointOfSaleFeature())
        m_state->setSelectedPreviewSegment(Subscriptions);
    // Every money text carries the currency, and the flag decides which segment may show, so both
    // views are rebuilt when either one changes.
    if (hadFeature != m_state->hasPointOfSaleFeature() || oldCurrency != m_state->currency()) {
        refreshSubscriptions();
        refreshPointOfSales();
    }
}

void SalesController::onGymDocumentChanged() {
    syncGym();
    // Another gym's document: what was read for the old one goes. The sales held may be that
    // gym's already: the administrator went back to it before the other one's document came.
    if (gymName() == m_followedGym)
        return;
    // Stored before onGymChanged, so a later document of this same gym returns early above.
    m_followedGym = gymName();
    onGymChanged();
}

void SalesController::onGymChanged() {
    startOver();
    // A hidden page loads nothing now; onPageShownEvent starts over and loads when the page
    // appears.
    if (m_isShown)
        onSubscriptionsInitStateEvent();
}

// Returns the page to an empty state. Loads of both segments are dropped, and replies, months,
// rows, orders and cached day texts are cleared. Both lists go back to page 1. The last two calls
// empty the pies and reset both segments' filters, and each ends in a refresh, so the state
// receives empty views.
void SalesController::startOver() {
    m_subscriptionLoads.dropRunning();
    m_pointOfSaleLoads.dropRunning();
    m_state->setSelectedPreviewSegment(Subscriptions);
    m_state->setSubscriptionsResponse(std::nullopt);
    m_state->setPointOfSalesResponse(std::nullopt);
    m_state->setSubscriptionsMonths(QString(), {});
    m_state->setPointOfSalesMonths(QString(), {});
    m_payments.clear();
    m_paymentOrder = {};
    m_sales.clear();
    m_saleOrder = {};
    m_topProducts.clear();
    m_dayLabels.clear();
    m_displaySalesPage = 1;
    m_pointOfSalesPage = 1;
    constructPieChartDataEvent();
    resetPointOfSalesDisplayFilters();
}

void SalesController::onPageShownEvent() {
    m_isShown = true;
    syncGym();
    // Everything held is discarded on each showing. Only the subscriptions load here; the point of
    // sale loads when onPointOfSalesInitStateEvent is called.
    startOver();
    onSubscriptionsInitStateEvent();
}

void SalesController::onPageHiddenEvent() {
    m_isShown = false;
}

QCoro::Task<> SalesController::subscriptionsInitState() {
    return firstLoad(Subscriptions);
}

QCoro::Task<> SalesController::pointOfSalesInitState() {
    return firstLoad(PointOfSale);
}

QCoro::Task<> SalesController::firstLoad(Segment segment) {
    // Loads the backend's month of one segment, at most once. Nothing happens when the segment's
    // reply is already held.
    const bool isHeld = segment == Subscriptions ? m_state->hasSubscriptionsResponse()
                                                 : m_state->hasPointOfSalesResponse();
    const std::optional<LoadToken> &running = m_firstLoads[segment];
    // A first load counts as running only while its kept token is still current and the state
    // reports the segment loading. Once a newer load of the segment has started, another first
    // load may begin.
    const bool isRunning = running && running->isCurrent() &&
                           (segment == Subscriptions ? m_state->isLoadingSubscriptions()
                                                     : m_state->isLoadingPointOfSales());
    if (isHeld || isRunning)
        co_return;
    // A blocked administrator triggers no request, so the state keeps no reply, and a later call
    // tries again.
    if (isSalesBlockedForThisAdmin()) {
        showLogsInfo(u"Sales are blocked for this administrator: nothing is requested"_s);
        co_return;
    }
    LoadToken load = loadsOf(segment).start();
    // This second token is the one that isRunning checks on later calls.
    m_firstLoads[segment] = loadsOf(segment).follow();
    // The empty month key lets the backend choose the month.
    const bool isLoaded = co_await fetch(segment, QString(), std::move(load));
    if (!isLoaded)
        co_return;
    // Only a successful, still-current load reaches this point. The month actually chosen and the
    // list of months are read from the reply just held.
    if (segment == Subscriptions) {
        const GetSubscriptionsSalesResponse &reply = *m_state->subscriptionsResponse();
        m_state->setSubscriptionsMonths(reply.monthKey, reply.availableMonths);
        // Also resets the subscription filters and refreshes the view.
        constructPieChartDataEvent();
    } else {
        const GetPointOfSalesResponse &reply = *m_state->pointOfSalesResponse();
        m_state->setPointOfSalesMonths(reply.monthKey, reply.availableMonths);
        resetPointOfSalesDisplayFilters();
    }
}

LoadSequence &SalesController::loadsOf(Segment segment) {
    return segment == Subscriptions ? m_subscriptionLoads : m_pointOfSaleLoads;
}

QCoro::Task<bool> SalesController::fetch(Segment segment, QString monthKey, LoadToken load) {
    // `load` is no longer current after a newer request, and also once this controller is gone
    // (its sequences go with it): the one check after each wait, logged in the class's category
    // without this object.
    SalesRepository &repository = m_parts.repository;
    const QString gym = gymName();
    // Used only in the drop message, to name the month asked for.
    const QString month = monthKey.isEmpty() ? u"the backend's month"_s : monthKey;
    if (segment == Subscriptions) {
        auto reply = co_await repository.getSubscriptionsSales(gym, monthKey);
        if (!load.isCurrent()) {
            qCInfo(lcSalesController()).noquote()
                << u"Dropped the subscription sales of %1: a newer request was made"_s.arg(month);
            co_return false;
        }
        // On failure the held reply, rows and orders stay as they were, and so does the page.
        if (!reply)
            co_return false;
        // The rows and orders are rebuilt before the state receives the reply.
        holdSubscriptions(std::move(reply).value());
    } else {
        auto reply = co_await repository.getPointOfSales(gym, monthKey);
        if (!load.isCurrent()) {
            qCInfo(lcSalesController()).noquote()
                << u"Dropped the point-of-sale sales of %1: a newer request was made"_s.arg(month);
            co_return false;
        }
        if (!reply)
            co_return false;
        holdPointOfSales(std::move(reply).value());
    }
    co_return true;
}

QCoro::Task<> SalesController::changeMonth(QString monthKey) {
    // The month applies to whichever segment is selected when the call starts.
    const auto segment = Segment(m_state->selectedPreviewSegment());
    if (segment == Subscriptions) {
        m_state->setSubscriptionsMonthKey(monthKey);
        // The header shows the chosen key at once, and the list returns to page 1 before the
        // request is sent.
        m_displaySalesPage = 1;
    } else {
        m_state->setPointOfSalesMonthKey(monthKey);
        m_pointOfSalesPage = 1;
    }
    LoadToken load = loadsOf(segment).start();
    const LoadToken chosen = loadsOf(segment).follow();
    const bool isLoaded = co_await fetch(segment, monthKey, std::move(load));
    // A later month change, or startOver, makes `chosen` stale. This call then stops after its
    // wait and leaves the state to the newer request.
    if (!chosen.isCurrent())
        co_return;
    if (segment == Subscriptions) {
        // After a failure the header names the month whose figures stay on the page.
        if (!isLoaded && m_state->subscriptionsResponse())
            m_state->setSubscriptionsMonthKey(m_state->subscriptionsResponse()->monthKey);
        // Runs on success and failure alike. The pies come from whichever reply is now held, and
        // the type filter, search and day filter are reset.
        constructPieChartDataEvent();
    } else {
        if (!isLoaded && m_state->pointOfSalesResponse())
            m_state->setPointOfSalesMonthKey(m_state->pointOfSalesResponse()->monthKey);
        // Resets the point-of-sale type and day filters and refreshes its view, on failure as
        // well.
        resetPointOfSalesDisplayFilters();
    }
}

void SalesController::holdSubscriptions(GetSubscriptionsSalesResponse reply) {
    m_payments.clear();
    m_payments.reserve(reply.card.size() + reply.cash.size());
    // Card payments are copied first, then cash. So positions 0 to card−1 are card, and the rest
    // are cash.
    for (const auto *list : {&reply.card, &reply.cash}) {
        for (const SubscriptionPaymentEntryModel &entry : *list) {
            PaymentRow row;
            row.entry = entry;
            row.isCard = list == &reply.card;
            row.date = localDateTime(entry.dateOfPayment);
            for (const auto *field : {&entry.userName, &entry.userEmail, &entry.subscriptionTitle,
                                      &entry.subscriptionPrice, &entry.subscriptionSessions,
                                      &entry.subscriptionRestrictedHour}) {
                // A separator no search text holds after trimming keeps fields apart.
                row.haystack += field->value_or(QString()).toLower() + u'\n';
            }
            // The amount is parsed once here, so the summaries add numbers instead of reading
            // price texts again.
            row.amount = sales_rules::paymentAmount(entry);
            m_payments.append(std::move(row));
        }
    }
    QList<qsizetype> card(reply.card.size());
    std::iota(card.begin(), card.end(), 0);
    QList<qsizetype> cash(reply.cash.size());
    // Example: 3 card and 2 cash payments give card positions 0, 1, 2 and cash positions 3, 4.
    std::iota(cash.begin(), cash.end(), reply.card.size());
    m_paymentOrder.card = newestFirst(m_payments, card);
    m_paymentOrder.cash = newestFirst(m_payments, cash);
    // Sorting the joined list keeps card before cash among rows of equal date, because the sort is
    // stable.
    m_paymentOrder.all = newestFirst(m_payments, card + cash);
    // Subscriptions have no other way of payment, so the Other filter shows no payments.
    m_paymentOrder.other.clear();
    // The state receives the reply last, once the rows and orders match it.
    m_state->setSubscriptionsResponse(std::move(reply));
}

void SalesController::holdPointOfSales(GetPointOfSalesResponse reply) {
    m_sales.clear();
    QList<qsizetype> lists[3];
    for (const auto *list : {&reply.card, &reply.cash, &reply.other}) {
        // Kinds 0, 1 and 2 stand for the card, cash and other lists. Each position is appended
        // just before its row, so it indexes that sale in m_sales.
        const int kind = list == &reply.card ? 0 : list == &reply.cash ? 1 : 2;
        for (const ProductSale &sale : *list) {
            lists[kind].append(m_sales.size());
            m_sales.append({sale, localDateTime(sale.createdAt)});
        }
    }
    m_saleOrder.card = newestFirst(m_sales, lists[0]);
    m_saleOrder.cash = newestFirst(m_sales, lists[1]);
    m_saleOrder.other = newestFirst(m_sales, lists[2]);
    m_saleOrder.all = newestFirst(m_sales, lists[0] + lists[1] + lists[2]);
    // Top products are counted once per reply over all its sales. Day and type filters do not
    // change them.
    m_topProducts = sales_insights::topSellingProducts(reply.allSales());
    m_state->setPointOfSalesResponse(std::move(reply));
}

void SalesController::constructPieChartDataEvent() {
    // The pies are counted per way of payment from the held reply, and are empty when none is
    // held. Top subscriptions combine the two pies.
    const auto &reply = m_state->subscriptionsResponse();
    m_cardPie =
        reply ? sales_rules::paymentsBySubscription(reply->card) : QList<SubscriptionPieEntry>{};
    m_cashPie =
        reply ? sales_rules::paymentsBySubscription(reply->cash) : QList<SubscriptionPieEntry>{};
    m_topSubscriptions = sales_insights::topSellingSubscriptions(m_cardPie, m_cashPie);
    // Rebuilding the pies also clears the type filter, search and day filter, so a new month or
    // gym starts unfiltered. The page number is left to the callers.
    m_displayTypeFilter = All;
    m_searchQuery.clear();
    m_displayDayFilter.clear();
    refreshSubscriptions();
}

void SalesController::resetPointOfSalesDisplayFilters() {
    // The point-of-sale counterpart of the filter reset. It sets no page either.
    m_pointOfSaleTypeFilter = All;
    m_pointOfSaleDayFilter.clear();
    refreshPointOfSales();
}

QString SalesController::dayLabel(const QDateTime &date) const {
    // An invalid date is labelled as today.
    const QDate day = date.isValid() ? date.date() : m_parts.clock.today();
    auto found = m_dayLabels.constFind(day);
    // Texts are cached per date, so prettyDate runs once per distinct day until relabelDays or
    // startOver clears the cache.
    if (found == m_dayLabels.cend())
        found = m_dayLabels.insert(day, m_parts.dates.prettyDate(day, true));
    return *found;
}

void SalesController::relabelDays() {
    // The filters hold a day's text: each is found again by its date before the texts go.
    const auto dayOf = [this](const QString &label) -> std::optional<QDate> {
        // Reverse lookup through the cache. A filter whose text is not cached finds no date and is
        // kept unchanged.
        for (auto it = m_dayLabels.cbegin(); it != m_dayLabels.cend(); ++it) {
            if (it.value() == label)
                return it.key();
        }
        return std::nullopt;
    };
    const std::optional<QDate> displayDay =
        m_displayDayFilter.isEmpty() ? std::nullopt : dayOf(m_displayDayFilter);
    const std::optional<QDate> pointOfSaleDay =
        m_pointOfSaleDayFilter.isEmpty() ? std::nullopt : dayOf(m_pointOfSaleDayFilter);
    // With the cache empty, dayLabel asks prettyDate again in the new language.
    m_dayLabels.clear();
    // Any valid time would do here; dayLabel reads only the date.
    if (displayDay)
        m_displayDayFilter = dayLabel(QDateTime(*displayDay, QTime(12, 0)));
    if (pointOfSaleDay)
        m_pointOfSaleDayFilter = dayLabel(QDateTime(*pointOfSaleDay, QTime(12, 0)));
    refreshSubscriptions();
    refreshPointOfSales();
}

QString SalesController::timeText(const QDateTime &date) const {
    // An invalid date shows the current time, just as dayLabel shows today.
    return (date.isValid() ? date : m_parts.clock.now()).toString(u"HH:mm"_s);
}

QString SalesController::money(double amount, const QString &currency) const {
    // Shown with one decimal, followed by a space and the currency code.
    return fixedDecimalText(amount, 1) + u' ' + currency;
}

QList<SalesSummaryCard> SalesController::summaryCards(const QList<std::pair<QString, int>> &counts,
                                                      const QList<double> &amounts) const {
    const QString currency = gymCurrency();
    // The first pair must be the total; its count is the base of every other card's percentage.
    // `counts` must not be empty, and `amounts` needs an entry per count.
    const int total = counts.first().second;
    QList<SalesSummaryCard> cards;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const auto &[kind, count] = counts[i];
        // The total always; a way of payment only when it was used.
        if (i > 0 && count <= 0)
            continue;
        cards.append(
            {kind, money(amounts[i], currency), count,
             i == 0 ? QString() : wholePercentText(sales_insights::sharePercentage(count, total))});
    }
    return cards;
}

QList<qsizetype> SalesController::filteredPayments() const {
    const QString search = sales_rules::preparedSearch(m_searchQuery);
    QList<qsizetype> kept;
    // Results keep the type filter's newest-first order. The day and search filters apply only
    // when set.
    for (const qsizetype position : m_paymentOrder.of(m_displayTypeFilter)) {
        const PaymentRow &row = m_payments[position];
        if (!m_displayDayFilter.isEmpty() && dayLabel(row.date) != m_displayDayFilter)
            continue;
        // Matched against the row's prepared haystack rather than through matchesSearch, so fields
        // are not lower-cased again on every refresh.
        if (!search.isEmpty() && !row.haystack.contains(search))
            continue;
        kept.append(position);
    }
    return kept;
}

QList<qsizetype> SalesController::filteredSales() const {
    QList<qsizetype> kept;
    // Same walk as filteredPayments but with no search; an empty day filter keeps every row of the
    // type.
    for (const qsizetype position : m_saleOrder.of(m_pointOfSaleTypeFilter)) {
        if (m_pointOfSaleDayFilter.isEmpty() ||
            dayLabel(m_sales[position].date) == m_pointOfSaleDayFilter)
            kept.append(position);
    }
    return kept;
}

void SalesController::refreshSubscriptions() {
    SalesState::SubscriptionsView view;
    view.cardPie = m_cardPie;
    view.cashPie = m_cashPie;
    view.topSelling = m_topSubscriptions;
    view.typeFilter = m_displayTypeFilter;
    view.searchQuery = m_searchQuery;
    view.dayFilter = m_displayDayFilter;

    QSet<QString> seen;
    // Days are listed in the order first met in the type's newest-first order, so the newest day
    // comes first. The day and search filters do not narrow this list.
    for (const qsizetype position : m_paymentOrder.of(m_displayTypeFilter)) {
        const QString label = dayLabel(m_payments[position].date);
        if (!seen.contains(label)) {
            seen.insert(label);
            view.days.append(label);
        }
    }

    const QList<qsizetype> filtered = filteredPayments();
    view.count = int(filtered.size());
    view.pageCount = sales_insights::pageCount(filtered.size());
    // A stored page past the end is shown as the last page, while m_displaySalesPage itself keeps
    // its value.
    view.shownPage = sales_insights::shownPage(m_displaySalesPage, filtered.size());
    const auto [first, last] = sales_insights::pageRange(view.shownPage, filtered.size());
    // Cards are built only for the rows of the shown page.
    for (qsizetype i = first; i < last; ++i) {
        const PaymentRow &row = m_payments[filtered[i]];
        view.page.append({orDash(row.entry.subscriptionTitle), orDash(row.entry.userName),
                          orDash(row.entry.subscriptionPrice), dayLabel(row.date),
                          timeText(row.date), row.entry.transactionType == u"Card"_s});
    }

    // The summary covers the chosen day only; the type filter and the search play no part.
    double sums[2] = {0, 0};
    int counts[2] = {0, 0};
    for (const PaymentRow &row : std::as_const(m_payments)) {
        if (!m_displayDayFilter.isEmpty() && dayLabel(row.date) != m_displayDayFilter)
            continue;
        const int kind = row.isCard ? 0 : 1;
        sums[kind] += row.amount;
        ++counts[kind];
    }
    view.summary.cardCount = counts[0];
    view.summary.cashCount = counts[1];
    view.summary.totalCount = counts[0] + counts[1];
    view.summary.cardAmount = round2(sums[0]);
    view.summary.cashAmount = round2(sums[1]);
    // The total adds the two rounded sums, so it equals card plus cash as shown.
    view.summary.totalAmount = round2(view.summary.cardAmount + view.summary.cashAmount);
    view.summaryCards =
        summaryCards({{u"total"_s, view.summary.totalCount},
                      {u"card"_s, view.summary.cardCount},
                      {u"cash"_s, view.summary.cashCount}},
                     {view.summary.totalAmount, view.summary.cardAmount, view.summary.cashAmount});

    const SubscriptionPaymentStatisticsModel statistics = subscriptionsResponseStatistics();
    // These counters come from the reply's statistics, not from the rows. The fourth slot, for
    // other payments, is always 0 for subscriptions.
    view.counts = {sales_insights::shownCount(statistics.totalSalesCounter.value_or(0)),
                   sales_insights::shownCount(statistics.cardSalesCounter.value_or(0)),
                   sales_insights::shownCount(statistics.cashSalesCounter.value_or(0)), 0};
    m_state->setSubscriptionsView(std::move(view));
}

void SalesController::refreshPointOfSales() {
    SalesState::PointOfSalesView view;
    view.typeFilter = m_pointOfSaleTypeFilter;
    view.dayFilter = m_pointOfSaleDayFilter;
    view.topSelling = m_topProducts;

    QSet<QString> seen;
    // Lists the days of the chosen payment type, newest first, ignoring the day filter.
    for (const qsizetype position : m_saleOrder.of(m_pointOfSaleTypeFilter)) {
        const QString label = dayLabel(m_sales[position].date);
        if (!seen.contains(label)) {
            seen.insert(label);
            view.days.append(label);
        }
    }

    const QList<qsizetype> filtered = filteredSales();
    view.count = int(filtered.size());
    view.pageCount = sales_insights::pageCount(filtered.size());
    // Clamped as for the subscriptions; m_pointOfSalesPage keeps its stored value.
    view.shownPage = sales_insights::shownPage(m_pointOfSalesPage, filtered.size());
    const auto [first, last] = sales_insights::pageRange(view.shownPage, filtered.size());
    for (qsizetype i = first; i < last; ++i) {
        const SaleRow &row = m_sales[filtered[i]];
        PointOfSaleSaleCard card;
        card.saleId = row.sale.saleId;
        card.sellerName = row.sale.soldByAdminName;
        card.previewLines = sales_insights::previewItemLabels(row.sale);
        card.total = money(row.sale.total, row.sale.currency);
        card.dayLabel = dayLabel(row.date);
        card.time = timeText(row.date);
        card.paymentType = jsonEnumName(row.sale.paymentType).toString();
        // Each item of the sale becomes a line with its quantity and its line total in the sale's
        // own currency.
        for (const ProductSaleItem &item : row.sale.items)
            card.lines.append({item.name, sales_insights::shownCount(item.quantity),
                               money(item.lineTotal, row.sale.currency)});
        view.page.append(std::move(card));
    }

    // Card, cash and other of the chosen day, each in reply order; the total over all three.
    double sums[3] = {0, 0, 0};
    int counts[3] = {0, 0, 0};
    double all = 0;
    for (const SaleRow &row : std::as_const(m_sales)) {
        if (!m_pointOfSaleDayFilter.isEmpty() && dayLabel(row.date) != m_pointOfSaleDayFilter)
            continue;
        // The payment type's value is the index into sums and counts, so its values must lie
        // between 0 and 2.
        const int kind = int(row.sale.paymentType);
        sums[kind] += row.sale.total;
        all += row.sale.total;
        ++counts[kind];
    }
    const int card = int(ProductSalePaymentType::Card);
    const int cash = int(ProductSalePaymentType::Cash);
    const int other = int(ProductSalePaymentType::Other);
    // Unlike the subscriptions, the total amount is rounded from the raw sum of all sales, not
    // from the rounded parts.
    view.summary = {counts[0] + counts[1] + counts[2],
                    counts[card],
                    counts[cash],
                    counts[other],
                    round2(all),
                    round2(sums[card]),
                    round2(sums[cash]),
                    round2(sums[other])};
    view.summaryCards = summaryCards({{u"total"_s, view.summary.totalCount},
                                      {u"card"_s, view.summary.cardCount},
                                      {u"cash"_s, view.summary.cashCount},
                                      {u"other"_s, view.summary.otherCount}},
                                     {view.summary.totalAmount, view.summary.cardAmount,
                                      view.summary.cashAmount, view.summary.otherAmount});

    const ProductPaymentStatisticsModel statistics = pointOfSalesResponseStatistics();
    // Counters from the reply's statistics, with an absent counter read as 0.
    view.counts = {sales_insights::shownCount(statistics.totalSalesCounter.value_or(0)),
                   sales_insights::shownCount(statistics.cardSalesCounter.value_or(0)),
                   sales_insights::shownCount(statistics.cashSalesCounter.value_or(0)),
                   sales_insights::shownCount(statistics.otherSalesCounter.value_or(0))};
    m_state->setPointOfSalesView(std::move(view));
}

SubscriptionPaymentStatisticsModel SalesController::subscriptionsResponseStatistics() const {
    const auto &reply = m_state->subscriptionsResponse();
    // Empty statistics when no reply is held, so each counter falls back to 0 through value_or.
    return reply ? reply->statistics : SubscriptionPaymentStatisticsModel{};
}

ProductPaymentStatisticsModel SalesController::pointOfSalesResponseStatistics() const {
    const auto &reply = m_state->pointOfSalesResponse();
    return reply ? reply->statistics : ProductPaymentStatisticsModel{};
}

QList<SubscriptionPaymentEntryModel> SalesController::getBaseDisplaySalesList() const {
    QList<SubscriptionPaymentEntryModel> list;
    // Entries of the chosen type in newest-first order, without the day or search filters.
    for (const qsizetype position : m_paymentOrder.of(m_displayTypeFilter))
        list.append(m_payments[position].entry);
    return list;
}

QList<SubscriptionPaymentEntryModel> SalesController::getFilteredDisplaySales() const {
    QList<SubscriptionPaymentEntryModel> list;
    // Entries after every filter, in newest-first order.
    for (const qsizetype position : filteredPayments())
        list.append(m_payments[position].entry);
    return list;
}

QStringList SalesController::getDisplaySalesAvailableDays() const {
    return m_state->displaySalesAvailableDays();
}

DisplaySalesSummary SalesController::getDisplaySalesSummary() const {
    return m_state->displaySalesSummary();
}

QList<ProductSale> SalesController::getListOfPointOfSales() const {
    const auto &reply = m_state->pointOfSalesResponse();
    // The held reply's sales in the order allSales gives them, not sorted here. Empty when no
    // reply is held.
    return reply ? reply->allSales() : QList<ProductSale>{};
}

QList<ProductSale> SalesController::getBasePointOfSalesList() const {
    QList<ProductSale> list;
    for (const qsizetype position : m_saleOrder.of(m_pointOfSaleTypeFilter))
        list.append(m_sales[position].sale);
    return list;
}

QList<ProductSale> SalesController::getFilteredPointOfSales() const {
    QList<ProductSale> list;
    for (const qsizetype position : filteredSales())
        list.append(m_sales[position].sale);
    return list;
}

QStringList SalesController::getPointOfSalesAvailableDays() const {
    return m_state->pointOfSalesAvailableDays();
}

PointOfSalesSummary SalesController::getPointOfSalesSummary() const {
    return m_state->pointOfSalesSummary();
}

void SalesController::onSubscriptionsInitStateEvent() {
    // Runs the coroutine through startTask, under the class's logging category and this task name.
    startTask(subscriptionsInitState(), lcSalesController(), u"subscriptionsInitState"_s);
}

void SalesController::onPointOfSalesInitStateEvent() {
    startTask(pointOfSalesInitState(), lcSalesController(), u"pointOfSalesInitState"_s);
}

void SalesController::onChangeMonthEvent(const QString &monthKey) {
    startTask(changeMonth(monthKey), lcSalesController(), u"changeMonth"_s);
}

void SalesController::onChangePreviewSegment(int segment) {
    // Ignores unknown values, the point-of-sale segment when the gym lacks the feature, and the
    // segment already shown. It does not start a load.
    if (segment != Subscriptions && segment != PointOfSale)
        return;
    if (segment == PointOfSale && !hasPointOfSaleFeature())
        return;
    if (segment == m_state->selectedPreviewSegment())
        return;
    // The newly shown list starts on its first page.
    if (segment == Subscriptions) {
        m_displaySalesPage = 1;
        refreshSubscriptions();
    } else {
        m_pointOfSalesPage = 1;
        refreshPointOfSales();
    }
    // The selection changes only after the view has been refreshed, so the state already holds a
    // first-page view when it switches.
    m_state->setSelectedPreviewSegment(segment);
}

void SalesController::onUpdateDisplaySalesSearchQuery(const QString &text) {
    m_searchQuery = text;
    refreshSubscriptions();
}

void SalesController::onUpdateDisplaySalesDayFilter(const QString &day) {
    m_displayDayFilter = day;
    refreshSubscriptions();
}

void SalesController::onUpdateDisplaySalesTypeFilter(int filter) {
    // Values outside All to Other are ignored. A new type clears the day filter, since that day
    // may not occur among the new type's rows. The page is kept and clamped when shown.
    if (filter < All || filter > Other)
        return;
    m_displayTypeFilter = filter;
    m_displayDayFilter.clear();
    refreshSubscriptions();
}

void SalesController::onChangeDisplaySalesPage(int page) {
    // Pages below 1 become 1. Pages past the end are clamped only when the view is built.
    m_displaySalesPage = std::max(1, page);
    refreshSubscriptions();
}

void SalesController::onUpdatePointOfSaleDayFilter(const QString &day) {
    m_pointOfSaleDayFilter = day;
    refreshPointOfSales();
}

void SalesController::onUpdatePointOfSaleDisplayTypeFilter(int filter) {
    if (filter < All || filter > Other)
        return;
    m_pointOfSaleTypeFilter = filter;
    // Clearing the day filter works as for the payments; the page is kept and clamped when shown.
    m_pointOfSaleDayFilter.clear();
    refreshPointOfSales();
}

void SalesController::onChangePointOfSalesPage(int page) {
    // Same rule as the payments' page: at least 1, clamped when shown.
    m_pointOfSalesPage = std::max(1, page);
    refreshPointOfSales();
}

QList<PieChartSection> SalesController::pieSections(const QList<SubscriptionPieEntry> &entries,
                                                    int touchedIndex) const {
    // Forwards to sales_insights so the view can reach the pie rules through the controller.
    return sales_insights::pieSections(entries, touchedIndex);
}

double SalesController::pieSectionsSpace(int count) const {
    return sales_insights::pieSectionsSpace(count);
}
