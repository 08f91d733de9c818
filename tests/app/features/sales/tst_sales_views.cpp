#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <QTextDocument>

#include <cmath>

#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/charts/pie_chart_section.h"
#include "core/design_system/specs/tavrix_icons/tavrix_icons.h"
#include "core/interface_language/interface_language.h"
#include "features/sales/presentation/sales_controller.h"
#include "local_services_fixture.h"
#include "running_application.h"
#include "temporary_home.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QString studioNord = u"Tavrix Studio Nord"_s;
const QString subscriptionsPath = u"/gym/v1/tavrix/get-subscriptions-sales"_s;

QString thisMonth() {
    const QDate today = QDate::currentDate();
    return u"%1_%2"_s.arg(today.month()).arg(today.year());
}

} // namespace

/// The sales page through the real root view against the local services, driven with the mouse,
/// the wheel and the keyboard at 1280 × 720: the newest month of subscriptions, its filters, a
/// search, a day and page 2, the pies and top sellers, an older month through the swapper, a
/// failing month, the point-of-sale segment with a sale made at the desk in the same run and its
/// details, the empty month of a gym without a point of sale and a blocked administrator.
class TestSalesViews : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<RunningApplication> m_app;
    QString m_receipts;

    QQuickWindow *window() const { return m_app->qml().window(); }
    SalesState &sales() { return *controllerRegistry().find<SalesController>().state(); }
    QQuickItem *salesScroll() { return shownItem(window(), u"salesScroll"_s); }

    bool monthShown() {
        return QTest::qWaitFor(
            [this] {
                return shownItem(window(), u"displaySalesList"_s) ||
                       shownItem(window(), u"pointOfSalesList"_s);
            },
            10000);
    }

    /// The shown item inside `ancestor` whose `property` reads `value`.
    QQuickItem *shownWith(QQuickItem *ancestor, const char *property, const QString &value) {
        if (!ancestor)
            return nullptr;
        for (auto *item : allItems(window())) {
            if (ancestor->isAncestorOf(item) && isShown(window(), item) &&
                item->property(property).toString() == value)
                return item;
        }
        return nullptr;
    }

    /// The named item brought into sight with the wheel over the page.
    /// Whether the pie inside `card` shows section `index` (-1: the last) in `image`: just inside
    /// the ring's outer edge, in the middle of the section, the card's colour has given way.
    static bool isSectionDrawn(QQuickItem *card, const QImage &image, int index) {
        QQuickItem *pie = nullptr;
        QList<QQuickItem *> items{card};
        while (!items.isEmpty() && !pie) {
            QQuickItem *item = items.takeFirst();
            if (item->objectName() == u"pie"_s)
                pie = item;
            items.append(item->childItems());
        }
        const QVariantList sections = pie ? pie->property("sections").toList() : QVariantList();
        const qreal outer = pie ? pie->property("outerRadius").toReal() : 0;
        if (sections.isEmpty() || outer <= 0)
            return false;
        if (index < 0)
            index = int(sections.size()) - 1;
        qreal total = 0;
        qreal before = 0;
        for (int i = 0; i < sections.size(); ++i) {
            const qreal value = sections[i].value<PieChartSection>().value;
            if (i < index)
                before += value;
            total += value;
        }
        const qreal middle = before + sections[index].value<PieChartSection>().value / 2;
        const qreal angle = 2 * M_PI * middle / total;
        const QPointF centre = pie->mapToScene(QPointF(pie->width() / 2, pie->height() / 2));
        const QPointF point = centre + QPointF(std::sin(angle), -std::cos(angle)) * (outer - 8);
        return QColor(image.pixel(point.toPoint())) != card->property("color").value<QColor>();
    }

    QQuickItem *inSight(const QString &objectName) {
        QQuickItem *item = anyItem(window(), objectName);
        return item && wheelIntoView(window(), item) ? item : nullptr;
    }

    // Clicks the swapper's left arrow: the next, older month of the list.
    bool olderMonth() {
        if (!wheelToTop(window(), salesScroll()))
            return false;
        QQuickItem *swapper = shownItem(window(), u"salesMonthSwapper"_s);
        if (!swapper)
            return false;
        const QPointF left = swapper->mapToScene(QPointF(20, swapper->height() / 2));
        sendMouse(window(), QEvent::MouseButtonPress, left, Qt::LeftButton);
        sendMouse(window(), QEvent::MouseButtonRelease, left, Qt::NoButton);
        return true;
    }

    // Picks a segment of the switch by its label.
    bool chooseSegment(const QString &label) {
        return wheelToTop(window(), salesScroll()) &&
               click(window(), shownWith(shownItem(window(), u"salesSegments"_s), "text", label));
    }

    // Clicks the page button `label` of the pagination `objectName`.
    bool choosePage(const QString &objectName, const QString &label) {
        QQuickItem *pagination = inSight(objectName);
        return pagination && click(window(), shownWith(pagination, "label", label));
    }

    QStringList receipts() const {
        return QDir(m_receipts).entryList({u"bon_*.txt"_s}, QDir::Files, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase() {
        m_home = std::make_unique<TemporaryHome>();
        m_receipts = m_home->filePath(u"Bonuri"_s);
        qputenv("TAVRIX_RECEIPT_FOLDER", m_receipts.toUtf8());
        m_app = std::make_unique<RunningApplication>();
        QVERIFY2(m_app->services().isValid(), qPrintable(m_app->services().errorString()));
        QVERIFY2(startSignedIn(*m_app), qPrintable(m_app->qml().warningText()));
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
        qunsetenv("TAVRIX_RECEIPT_FOLDER");
    }

    void subscriptionsOfTheNewestMonth() {
        QVERIFY(openDashboardPage(window(), 2, u"SalesNavigationLayer"_s));
        QVERIFY(monthShown());
        QCOMPARE(sales().subscriptionsMonthKey(), thisMonth());
        // The seed's month: thirteen payments, ten on the first page.
        QTRY_COMPARE(sales().displaySalesCount(), 13);
        QCOMPARE(sales().displaySalesPage().size(), 10);
        QVERIFY(shownItem(window(), u"salesSegments"_s));
        QVERIFY(shownItem(window(), u"summaryCard:total"_s));
        QVERIFY(shownItem(window(), u"paymentCard:Ioana Marin"_s));
        QVERIFY(shownText(window(), u"All (13)"_s));
        QVERIFY(shownText(window(), u"13 of 13 sales"_s));
        // The day drop-down shows its chevron with the list, not a moment after it.
        QQuickItem *chevron = nullptr;
        for (QQuickItem *item : allItems(window())) {
            if (item->inherits("QQuickImage") && item->parentItem() &&
                item->parentItem()->inherits("QQuickComboBox") &&
                shownItem(window(), u"salesDayFilter"_s)->isAncestorOf(item))
                chevron = item;
        }
        QVERIFY(chevron && isShown(window(), chevron));
        QCOMPARE(chevron->property("status").toInt(), 1); // Image.Ready
        QVERIFY(screenshot(window(), u"sales-subscriptions"_s));
        // The card payments' pie shows whole from its first frame, not grown into place after
        // the month arrived: its last section is there as soon as its first one is.
        QQuickItem *cardPie = shownItem(window(), u"cardPie"_s);
        QImage frame;
        QTRY_VERIFY(isSectionDrawn(cardPie, frame = window()->grabWindow(), 0));
        QVERIFY(isSectionDrawn(cardPie, frame, -1));

        // Card, then Cash, with their counts.
        QVERIFY(click(window(), shownItem(window(), u"filterCard"_s)));
        QTRY_COMPARE(sales().displaySalesTypeFilter(), int(SalesController::Card));
        QVERIFY(shownText(window(), u"Card (8)"_s));
        QTRY_VERIFY(shownText(window(), u"8 of 13 sales"_s));
        QVERIFY(!shownItem(window(), u"paymentCard:Mihai Ionescu"_s));
        QVERIFY(click(window(), shownItem(window(), u"filterCash"_s)));
        QVERIFY(shownText(window(), u"Cash (5)"_s));
        QTRY_VERIFY(shownText(window(), u"5 of 13 sales"_s));
        QVERIFY(shownItem(window(), u"paymentCard:Mihai Ionescu"_s));
        QVERIFY(!shownItem(window(), u"paymentCard:Ioana Marin"_s));
        QVERIFY(click(window(), shownItem(window(), u"filterAll"_s)));
        QTRY_VERIFY(shownText(window(), u"13 of 13 sales"_s));
    }

    // Typed into the search field: the shown list narrows, the summary stays the month's.
    void searchNarrowsTheList() {
        const int total = sales().displaySalesSummary().totalCount;
        QQuickItem *search = inSight(u"displaySalesSearch"_s);
        QVERIFY(search);
        QVERIFY(typeInto(window(), search, u"ioana"_s));
        QTRY_VERIFY(shownText(window(), u"1 of 13 sales"_s));
        QCOMPARE(sales().displaySalesSearchQuery(), u"ioana"_s);
        QCOMPARE(sales().displaySalesSummary().totalCount, total);
        QVERIFY(inSight(u"paymentCard:Ioana Marin"_s));
        QVERIFY(!anyItem(window(), u"paymentCard:Mihai Ionescu"_s));
        // A plan's name is searched too.
        QVERIFY(typeInto(window(), inSight(u"displaySalesSearch"_s), u"Morning"_s));
        QTRY_VERIFY(shownText(window(), u"2 of 13 sales"_s));
        QVERIFY(typeInto(window(), inSight(u"displaySalesSearch"_s), QString()));
        QTRY_VERIFY(shownText(window(), u"13 of 13 sales"_s));
    }

    // Page 2 holds the three oldest payments of the month.
    void secondPage() {
        QVERIFY(choosePage(u"displaySalesPagination"_s, u"2"_s));
        QTRY_COMPARE(sales().displaySalesShownPage(), 2);
        QCOMPARE(sales().displaySalesPage().size(), 3);
        QVERIFY(inSight(u"paymentCard:Kovács Anna"_s));
        QVERIFY(anyItem(window(), u"paymentCard:Maria Toma"_s));
        QVERIFY(!anyItem(window(), u"paymentCard:Ioana Marin"_s));
        QVERIFY(screenshot(window(), u"sales-subscriptions-page-2"_s));
        QVERIFY(choosePage(u"displaySalesPagination"_s, u"1"_s));
        QTRY_COMPARE(sales().displaySalesShownPage(), 1);
        QVERIFY(inSight(u"paymentCard:Ioana Marin"_s));
    }

    // The pies of card and cash payments by plan (a payment without a plan is in neither), and
    // the plan sold most.
    void piesAndTopSellers() {
        QQuickItem *cardPie = inSight(u"cardPie"_s);
        QVERIFY(cardPie);
        QVERIFY(shownTextsIn(window(), cardPie).contains(u"8 sales"_s));
        QQuickItem *pie = shownItemIn(window(), cardPie, u"pie"_s);
        QVERIFY(pie);
        QCOMPARE(pie->property("sections").toList().size(), 5);

        // Pointed at, a section is raised and names its plan in place of its count; the others
        // keep their counts. Pressed, another one does; let go and left, the counts come back.
        const QList<SubscriptionPieEntry> entries = sales().cardPaymentsBySubscription();
        QCOMPARE(entries.size(), 5);
        const auto count = [&entries](int index) {
            return QString::number(entries[index].appearances);
        };
        const auto isRaised = [pie](int index) {
            return pie->property("drawnSections").toList()[index].toMap()[u"raised"_s].toBool();
        };
        QVERIFY(shownTextsIn(window(), pie).contains(count(0)));
        QVERIFY(!shownTextsIn(window(), pie).contains(entries[0].subscriptionName));
        sendMouse(window(), QEvent::MouseMove, pieSectionMiddle(cardPie, 0), Qt::NoButton);
        QTRY_VERIFY(shownTextsIn(window(), pie).contains(entries[0].subscriptionName));
        QVERIFY(isRaised(0));
        QVERIFY(shownTextsIn(window(), pie).contains(count(1)));
        // Drawn raised: past the ring's rim the section's colour shows where the card's did.
        const QColor cardColour = cardPie->property("color").value<QColor>();
        const QPointF rim = pieSectionMiddle(cardPie, 0, pie->property("outerRadius").toReal() + 4);
        QTRY_VERIFY(QColor(window()->grabWindow().pixel(rim.toPoint())) != cardColour);
        QVERIFY(screenshot(window(), u"sales-pie-hovered"_s));
        const QPointF second = pieSectionMiddle(cardPie, 1);
        sendMouse(window(), QEvent::MouseMove, second, Qt::NoButton);
        sendMouse(window(), QEvent::MouseButtonPress, second, Qt::LeftButton);
        QTRY_VERIFY(shownTextsIn(window(), pie).contains(entries[1].subscriptionName));
        QVERIFY(isRaised(1));
        QVERIFY(!isRaised(0));
        QVERIFY(!shownTextsIn(window(), pie).contains(entries[0].subscriptionName));
        sendMouse(window(), QEvent::MouseButtonRelease, second, Qt::NoButton);
        QTRY_VERIFY(!isRaised(1));
        QVERIFY(shownTextsIn(window(), pie).contains(count(1)));
        const QPointF outside = pie->mapToScene(QPointF(-10, -10));
        sendMouse(window(), QEvent::MouseMove, outside, Qt::NoButton);
        QTRY_VERIFY(!shownTextsIn(window(), pie).contains(entries[1].subscriptionName));

        QQuickItem *cashPie = inSight(u"cashPie"_s);
        QVERIFY(cashPie);
        QVERIFY(shownTextsIn(window(), cashPie).contains(u"5 sales"_s));
        pie = shownItemIn(window(), cashPie, u"pie"_s);
        QVERIFY(pie);
        QCOMPARE(pie->property("sections").toList().size(), 4);

        QQuickItem *top = inSight(u"topSelling"_s);
        QVERIFY(top);
        QQuickItem *leader = shownItemIn(window(), top, u"topSellingLeader"_s);
        QVERIFY(leader);
        QTextDocument sentence;
        sentence.setHtml(leader->property("text").toString());
        QCOMPARE(sentence.toPlainText(), u"Monthly Unlimited is leading with 4 sales this month"_s);
        QVERIFY(screenshot(window(), u"sales-insights"_s));
    }

    void dayFilterNarrowsTheSummary() {
        const QStringList days = sales().displaySalesAvailableDays();
        QVERIFY(days.size() >= 2);
        QQuickItem *dropDown = inSight(u"salesDayFilter"_s);
        QVERIFY(dropDown);
        QVERIFY(click(window(), dropDown));
        QQuickItem *day = nullptr;
        QTRY_VERIFY((day = shownText(window(), days.last())) != nullptr);
        QVERIFY(click(window(), day));
        QTRY_COMPARE(sales().displaySalesDayFilter(), days.last());
        const int onThatDay = sales().displaySalesSummary().totalCount;
        QVERIFY(onThatDay > 0 && onThatDay < 13);
        QTRY_VERIFY(shownText(window(), u"%1 of 13 sales"_s.arg(onThatDay)));
    }

    void olderMonthThroughTheSwapper() {
        const QStringList months = sales().subscriptionsMonthsWithSales();
        QVERIFY(months.size() >= 2);
        QCOMPARE(months.first(), thisMonth());
        QVERIFY(olderMonth());
        QTRY_COMPARE(sales().subscriptionsMonthKey(), months.at(1));
        QVERIFY(monthShown());
        QTRY_COMPARE(sales().subscriptionsResponse()->monthKey, months.at(1));
        // The filters start over.
        QCOMPARE(sales().displaySalesSearchQuery(), QString());
        QCOMPARE(sales().displaySalesDayFilter(), QString());
        QVERIFY(!shownItem(window(), u"paymentCard:Ioana Marin"_s));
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

    // A card sale made at the point of sale is the newest of the point-of-sale segment; a tap on
    // it opens its details.
    void pointOfSaleSegmentListsASaleMadeAtTheDesk() {
        QVERIFY(openDashboardPage(window(), 5, u"PointOfSalePage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"posCard:Student"_s), 10000);
        QVERIFY(click(window(), shownItem(window(), u"posCard:Student"_s)));
        QTRY_VERIFY(shownItem(window(), u"cartLine:Student"_s));
        QVERIFY(receipts().isEmpty());
        QVERIFY(click(window(), shownItem(window(), u"payCard"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"emptyCartView"_s), 10000);
        QTRY_COMPARE(receipts().size(), 1);
        const QString saleId = receipts().constFirst().section(u'_', 1, 1);
        QVERIFY(!saleId.isEmpty());

        // Shown again, the page starts over from the newest month of subscriptions.
        QVERIFY(openDashboardPage(window(), 2, u"SalesNavigationLayer"_s));
        QVERIFY(monthShown());
        QTRY_COMPARE(sales().subscriptionsMonthKey(), thisMonth());
        QVERIFY(chooseSegment(u"Point of sale"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"pointOfSalesList"_s), 10000);
        QTRY_COMPARE(sales().pointOfSalesMonthKey(), thisMonth());
        QVERIFY(shownItem(window(), u"filterOther"_s));
        QVERIFY(!shownItem(window(), u"displaySalesSearch"_s));

        const QString cardName = u"saleCard:"_s + saleId;
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = anyItem(window(), cardName)) != nullptr, 10000);
        QVERIFY(wheelIntoView(window(), card));
        const QStringList texts = shownTextsIn(window(), card);
        QVERIFY2(texts.contains(u"Andrei Popescu"_s), qPrintable(texts.join(u" | "_s)));
        QVERIFY2(texts.contains(u"1x Student"_s), qPrintable(texts.join(u" | "_s)));
        QVERIFY2(texts.contains(u"150.5 RON"_s), qPrintable(texts.join(u" | "_s)));

        // Card sales only: the sale stays, the seed's cash sale goes.
        QVERIFY(click(window(), inSight(u"filterCard"_s)));
        QTRY_COMPARE(sales().pointOfSaleDisplayTypeFilter(), int(SalesController::Card));
        QTRY_VERIFY(anyItem(window(), cardName));
        QVERIFY(!anyItem(window(), u"saleCard:sale-0001"_s));
        QVERIFY(click(window(), inSight(u"filterAll"_s)));
        QTRY_VERIFY(anyItem(window(), u"saleCard:sale-0001"_s));
        QVERIFY(wheelToTop(window(), salesScroll()));
        QVERIFY(screenshot(window(), u"sales-point-of-sale"_s));

        card = anyItem(window(), cardName);
        QVERIFY(card && wheelIntoView(window(), card));
        QVERIFY(click(window(), card));
        QQuickItem *details = nullptr;
        QTRY_VERIFY((details = shownItem(window(), u"saleDetails"_s)) != nullptr);
        const QStringList lines = shownTextsIn(window(), details);
        QVERIFY2(lines.contains(u"Student"_s), qPrintable(lines.join(u" | "_s)));
        QVERIFY2(lines.contains(u"Andrei Popescu"_s), qPrintable(lines.join(u" | "_s)));
        QVERIFY2(lines.contains(u"150.5 RON"_s), qPrintable(lines.join(u" | "_s)));
        QVERIFY(screenshot(window(), u"sales-sale-details"_s));

        // A tap outside closes it.
        const QPointF outside(8, window()->height() - 8);
        sendMouse(window(), QEvent::MouseButtonPress, outside, Qt::LeftButton);
        sendMouse(window(), QEvent::MouseButtonRelease, outside, Qt::NoButton);
        QTRY_VERIFY(!shownItem(window(), u"saleDetails"_s));
    }

    // "Other" has one icon wherever it shows: the cart's Other button, the "Other (n)" filter and
    // the card of a sale paid another way show the same outlined payments icon, neither the bill
    // nor the cash icon of the "Cash" beside it.
    void otherHasOneIcon() {
        QVERIFY(openDashboardPage(window(), 5, u"PointOfSalePage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"posCard:Student"_s), 10000);
        QVERIFY(click(window(), shownItem(window(), u"posCard:Student"_s)));
        QTRY_VERIFY(shownItem(window(), u"payOther"_s));
        const auto assetOf = [](QQuickItem *item) {
            return item ? item->property("picture").value<TavrixIconPicture>().asset : QString();
        };
        const QString button = assetOf(shownItem(window(), u"payOther"_s));
        const QString cash = assetOf(shownItem(window(), u"payCash"_s));
        QVERIFY(!cash.isEmpty());
        for (const QString &language : {u"en"_s, u"hu"_s, u"ro"_s}) {
            QVERIFY(injector().get<InterfaceLanguage>().switchTo(language));
            QVERIFY(screenshot(window(), u"other-icon-cart-"_s + language));
        }
        QVERIFY(injector().get<InterfaceLanguage>().switchTo(u"en"_s));
        QVERIFY(click(window(), shownItem(window(), u"payOther"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"emptyCartView"_s), 10000);

        QVERIFY(openDashboardPage(window(), 2, u"SalesNavigationLayer"_s));
        QVERIFY(monthShown());
        QVERIFY(chooseSegment(u"Point of sale"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"pointOfSalesList"_s), 10000);
        QTRY_COMPARE(sales().pointOfSalesMonthKey(), thisMonth());
        const QString filter = assetOf(shownItem(window(), u"otherIcon"_s));
        QQuickItem *entry = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((entry = anyItem(window(), u"paymentIcon:other"_s)) != nullptr,
                                 10000);
        QVERIFY(wheelIntoView(window(), entry));
        const QString card = assetOf(entry);

        QVERIFY(!card.isEmpty());
        QCOMPARE(button, card);
        QCOMPARE(filter, card);
        QVERIFY(card != TavrixIcons::instance().billIcon().asset);
        QVERIFY(card != cash);
        QCOMPARE(assetOf(shownItem(window(), u"cashFilterIcon"_s)), cash);
        for (const QString &language : {u"en"_s, u"hu"_s, u"ro"_s}) {
            QVERIFY(injector().get<InterfaceLanguage>().switchTo(language));
            QVERIFY(screenshot(window(), u"other-icon-sales-"_s + language));
        }
        QVERIFY(injector().get<InterfaceLanguage>().switchTo(u"en"_s));
    }

    // An administrator of a gym without a point of sale and without sales: the empty month, and
    // no segment switch.
    void emptyMonthOfAGymWithoutPointOfSale() {
        QVERIFY(!m_app->services()
                     .createAdmin(u"nord.sales@example.com"_s, {studioNord})
                     .uid.isEmpty());
        QVERIFY(signOut(window()));
        QVERIFY(signInAs(window(), u"nord.sales@example.com"_s, u"secret-pw"_s));
        QVERIFY(waitForDashboardOf(window(), studioNord));
        QVERIFY(openDashboardPage(window(), 2, u"SalesNavigationLayer"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"subscriptionsNoSales"_s), 10000);
        QVERIFY(
            shownText(window(), u"Currently you don't have any sales.\nPlease come back later."_s));
        QVERIFY(!shownItem(window(), u"salesSegments"_s));
        QVERIFY(!shownItem(window(), u"displaySalesList"_s));
        QCOMPARE(sales().selectedPreviewSegment(), int(SalesController::Subscriptions));
        QVERIFY(sales().subscriptionsMonthsWithSales().isEmpty());
        QVERIFY(screenshot(window(), u"sales-empty-month"_s));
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
        QVERIFY(waitForDashboardOf(window(), demoGym));
        m_app->services().services().holdBackendReplies(subscriptionsPath);
        QVERIFY(openDashboardPage(window(), 2, u"SalesNavigationLayer"_s));
        QTRY_VERIFY(shownItem(window(), u"salesBlocked"_s));
        QVERIFY(shownText(window(), u"This feature is disabled for your account"_s));
        QVERIFY(!shownItem(window(), u"subscriptionSalesPreview"_s));
        QVERIFY(!sales().isLoadingSubscriptions());
        QVERIFY(screenshot(window(), u"sales-blocked"_s));
        QCOMPARE(m_app->services().services().releaseHeldReplies(), 0);
    }
};

int main(int argc, char **argv) {
    QGuiApplication application(argc, argv);
    TestSalesViews test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sales_views.moc"
