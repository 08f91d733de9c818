#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QTest>

#include "core/dependency_injection/controller_registry.h"
#include "features/sales/presentation/sales_controller.h"
#include "local_services_fixture.h"
#include "running_application.h"
#include "temporary_home.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QString subscriptionsPath = u"/gym/v1/tavrix/get-subscriptions-sales"_s;

QString thisMonth() {
    const QDate today = QDate::currentDate();
    return u"%1_%2"_s.arg(today.month()).arg(today.year());
}

} // namespace

/// The sales page through the real root view against the local services, driven with the mouse
/// and the keyboard at 1280 × 720: the newest month of subscriptions, an older month through the
/// swapper, the filters, a day and a search, the pies and top sellers; a failing month and a
/// blocked administrator.
class TestSalesViews : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<RunningApplication> m_app;
    QString m_screenshots;

    QQuickWindow *window() const { return m_app->qml().window(); }
    SalesState &sales() { return *controllerRegistry().find<SalesController>().state(); }

    void screenshot(const QString &name) {
        QVERIFY(waitForIdlePages(window()));
        const QImage image = window()->grabWindow();
        QVERIFY(!image.isNull());
        if (!m_screenshots.isEmpty())
            QVERIFY(image.save(QDir(m_screenshots).filePath(name + u".png"_s)));
    }

    bool openPage(int index, const QString &objectName) {
        const QString entry = u"menuEntry%1"_s.arg(index);
        return QTest::qWaitFor([&] { return shownItem(window(), entry); }, 10000) &&
               click(window(), shownItem(window(), entry)) &&
               QTest::qWaitFor([&] { return shownItem(window(), objectName); }, 10000);
    }

    bool monthShown() {
        return QTest::qWaitFor(
            [this] {
                return shownItem(window(), u"displaySalesList"_s) ||
                       shownItem(window(), u"pointOfSalesList"_s);
            },
            10000);
    }

    QQuickItem *textIn(QQuickItem *ancestor, const QString &text) {
        if (!ancestor)
            return nullptr;
        for (auto *item : allItems(window())) {
            if (isShown(window(), item) && ancestor->isAncestorOf(item) &&
                item->property("text").toString() == text)
                return item;
        }
        return nullptr;
    }

    // Clicks the swapper's left arrow: the next, older month of the list.
    bool olderMonth() {
        QQuickItem *swapper = shownItem(window(), u"salesMonthSwapper"_s);
        if (!swapper)
            return false;
        const QPointF left = swapper->mapToScene(QPointF(20, swapper->height() / 2));
        sendMouse(window(), QEvent::MouseButtonPress, left, Qt::LeftButton);
        sendMouse(window(), QEvent::MouseButtonRelease, left, Qt::NoButton);
        return true;
    }

private Q_SLOTS:
    void initTestCase() {
        m_screenshots = qEnvironmentVariable("TAVRIX_SCREENSHOTS");
        m_home = std::make_unique<TemporaryHome>();
        m_app = std::make_unique<RunningApplication>();
        QVERIFY2(m_app->services().isValid(), qPrintable(m_app->services().errorString()));
        auto *root = qobject_cast<QQuickItem *>(m_app->start(1280, 720));
        QVERIFY2(root, qPrintable(m_app->qml().warningText()));
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QVERIFY(signInAs(window(), LocalServicesFixture::demoEmail(),
                         LocalServicesFixture::demoPassword()));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"dashboardMenu"_s), 15000);
        // The menu is built again once the gym's document arrives; its entries are then stable.
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"menuEntry5"_s), 15000);
        QVERIFY(waitForIdlePages(window()));
    }

    void cleanup() {
        m_app->services().services().clearReplyRules();
        QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
    }

    void cleanupTestCase() {
        m_app->stop();
        m_app.reset();
        m_home.reset();
    }

    void subscriptionsOfTheNewestMonth() {
        QVERIFY(openPage(2, u"SalesNavigationLayer"_s));
        QVERIFY(monthShown());
        QCOMPARE(sales().subscriptionsMonthKey(), thisMonth());
        // The seed's month: thirteen payments, ten on the first page.
        QTRY_COMPARE(sales().displaySalesCount(), 13);
        QVERIFY(shownItem(window(), u"salesSegments"_s));
        QVERIFY(shownItem(window(), u"cardPie"_s));
        QVERIFY(shownItem(window(), u"cashPie"_s));
        QVERIFY(anyItem(window(), u"topSelling"_s));
        QVERIFY(shownItem(window(), u"summaryCard:total"_s));
        QVERIFY(shownItem(window(), u"paymentCard:Ioana Marin"_s));
        QVERIFY(shownText(window(), u"All (13)"_s));
        QVERIFY(shownText(window(), u"13 of 13 sales"_s));
        screenshot(u"sales-subscriptions"_s);

        // Card, then Cash, with their counts.
        QVERIFY(click(window(), shownItem(window(), u"filterCard"_s)));
        QTRY_COMPARE(sales().displaySalesTypeFilter(), int(SalesController::Card));
        QVERIFY(shownText(window(), u"Card (8)"_s));
        QTRY_VERIFY(shownText(window(), u"8 of 13 sales"_s));
        QVERIFY(click(window(), shownItem(window(), u"filterCash"_s)));
        QTRY_VERIFY(shownText(window(), u"5 of 13 sales"_s));
        QVERIFY(click(window(), shownItem(window(), u"filterAll"_s)));
        QTRY_VERIFY(shownText(window(), u"13 of 13 sales"_s));

        // A search narrows the shown list, not the summary.
        const int total = sales().displaySalesSummary().totalCount;
        controllerRegistry().find<SalesController>().onUpdateDisplaySalesSearchQuery(u"Ioana"_s);
        QTRY_VERIFY(shownText(window(), u"1 of 13 sales"_s));
        QCOMPARE(sales().displaySalesSummary().totalCount, total);
        QVERIFY(shownItem(window(), u"paymentCard:Ioana Marin"_s));
    }

    void dayFilterNarrowsTheSummary() {
        QVERIFY(shownItem(window(), u"salesDayFilter"_s));
        controllerRegistry().find<SalesController>().onUpdateDisplaySalesSearchQuery(QString());
        const QStringList days = sales().displaySalesAvailableDays();
        QVERIFY(!days.isEmpty());
        QVERIFY(click(window(), shownItem(window(), u"salesDayFilter"_s)));
        QQuickItem *day = nullptr;
        QTRY_VERIFY((day = shownText(window(), days.last())) != nullptr);
        QVERIFY(click(window(), day));
        QTRY_COMPARE(sales().displaySalesDayFilter(), days.last());
        QVERIFY(sales().displaySalesSummary().totalCount < 13);
    }

    void olderMonthThroughTheSwapper() {
        const QStringList months = sales().subscriptionsMonthsWithSales();
        QVERIFY(months.size() >= 2);
        QVERIFY(olderMonth());
        QTRY_COMPARE(sales().subscriptionsMonthKey(), months.at(1));
        QVERIFY(monthShown());
        QTRY_COMPARE(sales().subscriptionsResponse()->monthKey, months.at(1));
        // The filters start over.
        QCOMPARE(sales().displaySalesSearchQuery(), QString());
        QCOMPARE(sales().displaySalesDayFilter(), QString());
    }

    // A month that fails keeps the month shown; the header names it.
    void failingMonthKeepsWhatIsShown() {
        const QStringList months = sales().subscriptionsMonthsWithSales();
        const QString shown = sales().subscriptionsMonthKey();
        const int at = int(months.indexOf(shown));
        QVERIFY(at >= 0 && at + 1 < months.size());
        m_app->services().services().failBackendReplies(subscriptionsPath,
                                                        {{u"mKey"_s, months.at(at + 1)}}, 500);
        QVERIFY(olderMonth());
        QVERIFY(QTest::qWaitFor([&] { return !sales().isLoadingSubscriptions(); }, 10000));
        QVERIFY(monthShown());
        QTRY_COMPARE(sales().subscriptionsMonthKey(), shown);
        QCOMPARE(sales().subscriptionsResponse()->monthKey, shown);
    }

    // Blocked: only the message, and nothing asked of the server.
    void blockedAdministrator() {
        const QString path = u"admins/"_s + LocalServicesFixture::demoAdminUid();
        QJsonObject admin = m_app->services().plainDocument(path).value();
        QJsonArray entries = admin.value(u"gym_subscriptions"_s).toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QJsonObject entry = entries[i].toObject();
            entry.insert(u"blockSales"_s, true);
            entries[i] = entry;
        }
        admin.insert(u"gym_subscriptions"_s, entries);
        QVERIFY(m_app->services().writeDocument(path, admin));
        QVERIFY(signOut(window()));
        QVERIFY(signInAs(window(), LocalServicesFixture::demoEmail(),
                         LocalServicesFixture::demoPassword()));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"dashboardMenu"_s), 15000);
        m_app->services().services().holdBackendReplies(subscriptionsPath);
        QVERIFY(openPage(2, u"SalesNavigationLayer"_s));
        QTRY_VERIFY(shownItem(window(), u"salesBlocked"_s));
        QVERIFY(shownText(window(), u"This feature is disabled for your account"_s));
        QVERIFY(!shownItem(window(), u"subscriptionSalesPreview"_s));
        QVERIFY(!sales().isLoadingSubscriptions());
        screenshot(u"sales-blocked"_s);
        QCOMPARE(m_app->services().services().releaseHeldReplies(), 0);
    }
};

// The pies draw with Qt Charts, which needs a QApplication.
int main(int argc, char **argv) {
    QApplication application(argc, argv);
    TestSalesViews test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sales_views.moc"
