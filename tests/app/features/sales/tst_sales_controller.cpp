#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include "core/common_controllers/user_controller.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/home/presentation/home_controller.h"
#include "features/sales/presentation/sales_controller.h"
#include "followed_gym.h"
#include "local_services_fixture.h"
#include "log_capture.h"
#include "sale_documents.h"
#include "signed_in_controllers.h"
#include "task_result.h"
#include "tavrix/platform/service_settings.h"
#include "temporary_home.h"
#include "test_time.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QString studioNord = u"Tavrix Studio Nord"_s;
const QString subscriptionsPath = u"/gym/v1/tavrix/get-subscriptions-sales"_s;
const QString pointOfSalePath = u"/gym/v1/tavrix/get-point-of-sales"_s;

QJsonObject payment(const QString &name, const QString &title, const QString &price,
                    const QString &type, const QString &when) {
    QJsonObject fields{{u"userName"_s, name},
                       {u"userEmail"_s, QString(name.toLower() + u"@example.com"_s)},
                       {u"subscriptionPrice"_s, price},
                       {u"transactionType"_s, type}};
    if (!title.isEmpty())
        fields.insert(u"subscriptionTitle"_s, title);
    if (!when.isEmpty())
        fields.insert(u"dateOfPayment"_s, QJsonObject{{u"$timestamp"_s, when}});
    return fields;
}

QStringList titles(const QList<SubscriptionPaymentEntryModel> &payments) {
    QStringList list;
    for (const auto &each : payments)
        list.append(each.userName.value_or(QString()));
    return list;
}

} // namespace

/// The sales page's controller as the registration builds it, against the local services: the
/// first load and the month change of each segment, the newer request winning over an older one,
/// failures keeping what is shown, the filters, paging and summaries, blocked administrators and
/// gyms without a point of sale, and a change of gym.
class TestSalesController : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    SignedInControllers m_app;
    AdminModel m_admin;

    HomeController &home() { return controllerRegistry().find<HomeController>(); }
    SalesController &sales() { return controllerRegistry().find<SalesController>(); }
    SalesState &state() { return *sales().state(); }
    QString dayLabel(QDate date) {
        return injector().get<TransformDateController>().prettyDate(date, true);
    }

    bool followGym(const QString &gym, bool blockSales = false) {
        AdminModel admin = m_admin;
        admin.current_gym = gym;
        if (admin.gym_subscriptions) {
            for (auto &entry : *admin.gym_subscriptions)
                entry.insert(u"blockSales"_s, blockSales);
        }
        return ::followGym(gym, admin);
    }
    void writePayment(const QString &gym, const QString &month, const QString &id,
                      const QJsonObject &fields) {
        QVERIFY(m_app.services().writeDocument(u"gyms/%1/subscriptions_sales/%2"_s.arg(gym, month),
                                               {{u"monthKey"_s, month}}));
        QVERIFY(m_app.services().writeDocument(
            u"gyms/%1/subscriptions_sales/%2/payments/%3"_s.arg(gym, month, id), fields));
    }
    void writeSale(const QString &month, const QJsonObject &fields) {
        QVERIFY(m_app.services().writeDocument(
            u"gyms/%1/product_sales_statistics/%2"_s.arg(demoGym, month), {{u"x"_s, 1}}));
        QVERIFY(m_app.services().writeDocument(
            u"gyms/%1/product_sales_statistics/%2/statistics/%3"_s.arg(
                demoGym, month, fields.value("saleId"_L1).toString()),
            fields));
    }
    /// Studio Nord's subscriptions loaded afresh: 1_2026, its newest month, shown.
    bool loadStudioNord() {
        if (!followGym(studioNord))
            return false;
        sales().onPageShownEvent();
        return QTest::qWaitFor(
            [this] {
                return state().hasSubscriptionsResponse() && !state().isLoadingSubscriptions();
            },
            tavrix::test::scaledMs(10000));
    }
    /// The month chosen in the segment shown, and every load settled: a gym change just before
    /// may still be reading the other segment's first month, which finishes on its own.
    bool changeMonth(const QString &month) {
        QCoro::waitFor(sales().changeMonth(month));
        return QTest::qWaitFor(
            [this] {
                return !state().isLoadingSubscriptions() && !state().isLoadingPointOfSales();
            },
            tavrix::test::scaledMs(10000));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        injector().registerSingleton<Clock>(
            std::make_unique<FixedClock>(QDateTime(QDate(2026, 1, 20), QTime(10, 15))));
        QVERIFY(m_app.startSignedIn());
        // The start-up's own read of the administrator is over: it would pick its gym again.
        QVERIFY(m_app.waitForLoadedData());
        const auto admin = m_app.storedAdmin();
        QVERIFY(admin);
        m_admin = *admin;

        // Studio Nord: twelve payments in January 2026 (one undated, one without a title, a
        // price with a comma), three in December 2025.
        const QStringList names{u"Ana"_s,  u"Bela"_s,  u"Carol"_s, u"Dan"_s,  u"Ema"_s, u"Filip"_s,
                                u"Gina"_s, u"Horia"_s, u"Ion"_s,   u"Jana"_s, u"Kira"_s};
        for (int i = 0; i < names.size(); ++i) {
            const QString when = u"2026-01-%1T12:00:00Z"_s.arg(i % 3 + 1, 2, 10, QChar(u'0'));
            writePayment(studioNord, u"1_2026"_s, u"j%1"_s.arg(i),
                         payment(names[i], i % 2 == 0 ? u"Monthly"_s : u"Student"_s,
                                 i % 2 == 0 ? u"150 RON"_s : u"99,50 RON"_s,
                                 i < 7 ? u"Card"_s : u"Cash"_s, when));
        }
        writePayment(studioNord, u"1_2026"_s, u"j-undated"_s,
                     payment(u"Zoe"_s, QString(), u"0.1 RON"_s, u"Cash"_s, QString()));
        for (int i = 0; i < 3; ++i)
            writePayment(studioNord, u"12_2025"_s, u"d%1"_s.arg(i),
                         payment(u"Dec%1"_s.arg(i), u"Yoga"_s, u"80 RON"_s, u"Card"_s,
                                 u"2025-12-1%1T12:00:00Z"_s.arg(i)));

        writeSale(u"3_2025"_s, demoOwnerSale(u"s1"_s, u"card"_s, 0.1, u"2025-03-02T10:00:00Z"_s,
                                             {soldLine(u"Bar"_s, 2, 0.1)}));
        writeSale(u"3_2025"_s, demoOwnerSale(u"s2"_s, u"card"_s, 0.2, u"2025-03-03T10:00:00Z"_s,
                                             {soldLine(u"Water"_s, 1, 0.2)}));
        writeSale(u"3_2025"_s,
                  demoOwnerSale(u"s3"_s, u"other"_s, 25, u"2025-03-03T12:00:00Z"_s,
                                {soldLine(u"Bar"_s, 3, 20), soldLine(u"Shaker"_s, 1, 5)}));
    }

    void cleanupTestCase() { m_app.stop(); }

    void cleanup() { m_app.services().services().clearReplyRules(); }

    // The backend's newest month, its months newest first, the pies by plan and the filters
    // reset; the list newest first with the undated payment last.
    void firstLoadShowsTheNewestMonth() {
        QVERIFY(loadStudioNord());
        QCOMPARE(state().subscriptionsMonthKey(), u"1_2026"_s);
        QCOMPARE(state().subscriptionsMonthsWithSales(), (QStringList{u"1_2026"_s, u"12_2025"_s}));
        QCOMPARE(state().currentMonthKey(), u"1_2026"_s);
        const auto card = state().cardPaymentsBySubscription();
        QCOMPARE(card.size(), 2);
        QCOMPARE(card.at(0).subscriptionName, u"Monthly"_s);
        QCOMPARE(card.at(0).appearances, 4);
        QCOMPARE(card.at(1).appearances, 3);
        // The payment without a title is in no section.
        int cashAppearances = 0;
        for (const auto &entry : state().cashPaymentsBySubscription())
            cashAppearances += entry.appearances;
        QCOMPARE(cashAppearances, 4);

        const auto list = sales().getFilteredDisplaySales();
        QCOMPARE(list.size(), 12);
        QCOMPARE(list.last().userName, std::optional(u"Zoe"_s));
        QCOMPARE(list.first().dateOfPayment->toQDateTime().toLocalTime().date(), QDate(2026, 1, 3));
        // The days newest first, the undated payment giving today's.
        QCOMPARE(state().displaySalesAvailableDays(),
                 (QStringList{dayLabel(QDate(2026, 1, 3)), dayLabel(QDate(2026, 1, 2)),
                              dayLabel(QDate(2026, 1, 1)), dayLabel(QDate(2026, 1, 20))}));
        QCOMPARE(state().displaySalesPageCount(), 2);
        QCOMPARE(state().displaySalesPage().size(), 10);

        const DisplaySalesSummary summary = state().displaySalesSummary();
        QCOMPARE(summary.cardCount, 7);
        QCOMPARE(summary.cashCount, 5);
        QCOMPARE(summary.cardAmount, 4 * 150 + 3 * 99.5);
        QCOMPARE(summary.cashAmount, 150 + 2 * 99.5 + 150 + 0.1);
        QCOMPARE(state().subscriptionsSummaryCards().size(), 3);
        QCOMPARE(state().subscriptionsCounts().total, 12);
        // The sales total first, then card and cash, with shares of the count.
        QCOMPARE(state().subscriptionsSummaryCards().at(1).share, u"58%"_s);
    }

    void paging() {
        QVERIFY(loadStudioNord());
        sales().onChangeDisplaySalesPage(2);
        QCOMPARE(state().displaySalesShownPage(), 2);
        QCOMPARE(state().displaySalesPage().size(), 2);
        QCOMPARE(state().displaySalesPage().last().userName, u"Zoe"_s);
        QCOMPARE(state().displaySalesPage().last().title, u"-"_s);
        // A narrower list shows its last page; the stored page comes back when it widens.
        sales().onUpdateDisplaySalesSearchQuery(u"carol"_s);
        QCOMPARE(state().displaySalesCount(), 1);
        QCOMPARE(state().displaySalesShownPage(), 1);
        sales().onUpdateDisplaySalesSearchQuery(QString());
        QCOMPARE(state().displaySalesShownPage(), 2);
    }

    void filters() {
        QVERIFY(loadStudioNord());
        const DisplaySalesSummary all = state().displaySalesSummary();
        // Search: trimmed, any letter case, the price's digits too.
        sales().onUpdateDisplaySalesSearchQuery(u"  BELA@EXAMPLE "_s);
        QCOMPARE(titles(sales().getFilteredDisplaySales()), QStringList{u"Bela"_s});
        sales().onUpdateDisplaySalesSearchQuery(u"99,5"_s);
        QCOMPARE(sales().getFilteredDisplaySales().size(), 5);
        QCOMPARE(state().displaySalesSummary(), all);

        // A day narrows the list and the summary, not the pies.
        const auto pies = state().cardPaymentsBySubscription();
        sales().onUpdateDisplaySalesSearchQuery(QString());
        sales().onUpdateDisplaySalesDayFilter(dayLabel(QDate(2026, 1, 1)));
        QCOMPARE(sales().getFilteredDisplaySales().size(), 4);
        QCOMPARE(state().displaySalesSummary().totalCount, 4);
        QCOMPARE(state().cardPaymentsBySubscription(), pies);

        // A type filter empties the day filter and keeps the search.
        sales().onUpdateDisplaySalesSearchQuery(u"a"_s);
        sales().onUpdateDisplaySalesTypeFilter(SalesController::Cash);
        QCOMPARE(state().displaySalesDayFilter(), QString());
        QCOMPARE(state().displaySalesSearchQuery(), u"a"_s);
        QCOMPARE(sales().getBaseDisplaySalesList().size(), 5);

        // "Other" has no subscription payments: an empty list, no days, the summary unchanged.
        sales().onUpdateDisplaySalesTypeFilter(SalesController::Other);
        QVERIFY(sales().getFilteredDisplaySales().isEmpty());
        QVERIFY(state().displaySalesAvailableDays().isEmpty());
        QCOMPARE(state().displaySalesSummary(), all);
        QCOMPARE(state().displaySalesPageCount(), 1);
    }

    void monthChangeReplacesTheMonthAndResetsTheFilters() {
        QVERIFY(loadStudioNord());
        sales().onUpdateDisplaySalesSearchQuery(u"ana"_s);
        QVERIFY(changeMonth(u"12_2025"_s));
        QCOMPARE(state().subscriptionsMonthKey(), u"12_2025"_s);
        QCOMPARE(state().subscriptionsResponse()->monthKey, u"12_2025"_s);
        QCOMPARE(state().displaySalesSearchQuery(), QString());
        QCOMPARE(state().cardPaymentsBySubscription().size(), 1);
        QCOMPARE(state().cardPaymentsBySubscription().first().subscriptionName, u"Yoga"_s);
        // The months stay those of the first load.
        QCOMPARE(state().subscriptionsMonthsWithSales(), (QStringList{u"1_2026"_s, u"12_2025"_s}));
    }

    // An older month's reply that arrives after a newer one is dropped: the newer month stays.
    void newerRequestWins() {
        QVERIFY(loadStudioNord());
        LogCapture log("tavrix.sales.SalesController");
        auto &services = m_app.services().services();
        services.holdBackendReplies(subscriptionsPath, {{u"mKey"_s, u"12_2025"_s}});
        sales().onChangeMonthEvent(u"12_2025"_s);
        QVERIFY(state().isLoadingSubscriptions());
        QVERIFY(changeMonth(u"1_2026"_s));
        QCOMPARE(state().subscriptionsMonthKey(), u"1_2026"_s);
        int released = 0;
        QTRY_VERIFY_WITH_TIMEOUT((released += services.releaseHeldReplies()) > 0, 10000);
        QCOMPARE(released, 1);
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(u"Dropped the subscription sales of 12_2025"_s),
                                 10000);
        QCOMPARE(state().subscriptionsMonthKey(), u"1_2026"_s);
        QCOMPARE(state().subscriptionsResponse()->monthKey, u"1_2026"_s);
        QVERIFY(!state().isLoadingSubscriptions());
    }

    // A failed month keeps the month shown, and the header names it.
    void failedMonthChangeKeepsTheShownMonth() {
        QVERIFY(loadStudioNord());
        m_app.services().services().failBackendReplies(subscriptionsPath,
                                                       {{u"mKey"_s, u"12_2025"_s}}, 500);
        QVERIFY(changeMonth(u"12_2025"_s));
        QCOMPARE(state().subscriptionsResponse()->monthKey, u"1_2026"_s);
        QCOMPARE(state().subscriptionsMonthKey(), u"1_2026"_s);
        QCOMPARE(sales().getFilteredDisplaySales().size(), 12);
    }

    // Without an entry allowing sales nothing is asked of the server.
    void blockedAdministratorRequestsNothing() {
        QVERIFY(followGym(studioNord, true));
        QVERIFY(state().isSalesBlocked());
        m_app.services().services().holdBackendReplies(subscriptionsPath);
        sales().onPageShownEvent();
        QVERIFY(!state().isLoadingSubscriptions());
        QCoro::waitFor(sales().subscriptionsInitState());
        QVERIFY(!state().hasSubscriptionsResponse());
        QCOMPARE(m_app.services().services().releaseHeldReplies(), 0);
        // An administrator without any entry for the gym is blocked too.
        AdminModel stranger = m_admin;
        stranger.current_gym = u"Somebody Else's Gym"_s;
        controllerRegistry().find<UserController>().setAdmin(stranger);
        QVERIFY(state().isSalesBlocked());
    }

    void pointOfSaleSegment() {
        QVERIFY(followGym(studioNord));
        sales().onPageShownEvent();
        QVERIFY(!state().hasPointOfSaleFeature());
        sales().onChangePreviewSegment(SalesController::PointOfSale);
        QCOMPARE(state().selectedPreviewSegment(), int(SalesController::Subscriptions));

        QVERIFY(followGym(demoGym));
        QTRY_VERIFY(state().hasPointOfSaleFeature());
        sales().onChangePreviewSegment(SalesController::PointOfSale);
        QCOMPARE(state().selectedPreviewSegment(), int(SalesController::PointOfSale));
        QCoro::waitFor(sales().pointOfSalesInitState());
        QVERIFY(state().hasPointOfSalesResponse());
        QVERIFY(changeMonth(u"3_2025"_s));
        QCOMPARE(state().pointOfSalesMonthKey(), u"3_2025"_s);
        // The header follows the segment shown.
        QCOMPARE(state().currentMonthKey(), u"3_2025"_s);

        const PointOfSalesSummary summary = state().pointOfSalesSummary();
        QCOMPARE(summary.cardCount, 2);
        QCOMPARE(summary.otherCount, 1);
        // 0.1 + 0.2 is 0.3.
        QCOMPARE(summary.cardAmount, 0.3);
        QCOMPARE(summary.totalAmount, 25.3);
        QCOMPARE(state().pointOfSalesSummaryCards().size(), 3);
        const auto top = state().pointOfSalesTopSelling();
        QCOMPARE(top.size(), 3);
        QCOMPARE(top.first().name, u"Bar"_s);
        QCOMPARE(top.first().count, 5);

        const auto page = state().pointOfSalesPage();
        QCOMPARE(page.size(), 3);
        QCOMPARE(page.first().saleId, u"s3"_s);
        QCOMPARE(page.first().previewLines, (QStringList{u"3x Bar"_s, u"1x Shaker"_s}));
        QCOMPARE(page.first().total, u"25.0 RON"_s);
        QCOMPARE(page.first().lines.last().lineTotal, u"5.0 RON"_s);

        sales().onUpdatePointOfSaleDisplayTypeFilter(SalesController::Card);
        QCOMPARE(sales().getFilteredPointOfSales().size(), 2);
        sales().onUpdatePointOfSaleDayFilter(dayLabel(QDate(2025, 3, 2)));
        QCOMPARE(sales().getFilteredPointOfSales().size(), 1);
        QCOMPARE(state().pointOfSalesSummary().totalCount, 1);
        // The top sellers cover the whole month.
        QCOMPARE(state().pointOfSalesTopSelling(), top);
        // Back to the subscriptions: what they hold stays, and nothing is reset.
        sales().onChangePreviewSegment(SalesController::Subscriptions);
        QCOMPARE(state().pointOfSaleDisplayTypeFilter(), int(SalesController::Card));
    }

    // Another gym drops the reports held; the page reads the new gym's.
    void gymChangeDropsTheReports() {
        QVERIFY(loadStudioNord());
        QVERIFY(followGym(demoGym));
        // The demo gym's newest month with payments is this one (its seed).
        const QString thisMonth = TransformDateController::monthKeyOf(QDate::currentDate());
        QTRY_COMPARE_WITH_TIMEOUT(state().subscriptionsMonthKey(), thisMonth, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            state().hasSubscriptionsResponse() && !state().isLoadingSubscriptions(), 10000);
        QCOMPARE(state().subscriptionsResponse()->monthKey, thisMonth);
        QVERIFY(!state().hasPointOfSalesResponse());
    }
};

QTEST_MAIN(TestSalesController)
#include "tst_sales_controller.moc"
