// The screens whose texts run longest, in English, Hungarian and Romanian, through the real root
// view against the local services, driven with the mouse: the point-of-sale entry of six lines,
// the sales month swapper and day filter, the card payments' pie with a section pointed at, the
// point-of-sale cart of five lines, the plan dialog's buttons and the members' statistics cards.
// Each is checked for what a person would see cut or covered, and saved as a screenshot in the
// folder TAVRIX_SCREENSHOTS names.

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "features/sales/presentation/sales_controller.h"
#include "local_services_fixture.h"
#include "shown_application.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QStringList languages{u"en"_s, u"hu"_s, u"ro"_s};
const QString longProductName = u"Protein bar with dark chocolate and nuts"_s;

QString thisMonth() {
    const QDate today = QDate::currentDate();
    return u"%1_%2"_s.arg(today.month()).arg(today.year());
}

QJsonObject soldLine(const QString &name, int quantity, double lineTotal) {
    return {{u"productId"_s, QString(u"p-"_s + name)},
            {u"name"_s, name},
            {u"type"_s, u"product"_s},
            {u"quantity"_s, quantity},
            {u"unitPrice"_s, QJsonObject{{u"$double"_s, lineTotal / quantity}}},
            {u"originalPrice"_s, QString(QString::number(lineTotal / quantity) + u" RON"_s)},
            {u"lineTotal"_s, QJsonObject{{u"$double"_s, lineTotal}}},
            {u"vatGroup"_s, 1}};
}

} // namespace

class TestScreensInThreeLanguages : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }
    static SalesState &sales() { return *controllerRegistry().find<SalesController>().state(); }

    bool openPage(int index, const QString &objectName) {
        const QString entry = u"menuEntry%1"_s.arg(index);
        return QTest::qWaitFor([&] { return shownItem(window(), entry); }, 15000) &&
               waitForIdlePages(window()) && click(window(), shownItem(window(), entry)) &&
               QTest::qWaitFor([&] { return shownItem(window(), objectName); }, 15000) &&
               waitForIdlePages(window());
    }

    /// The shown item inside `ancestor` whose `property` reads `value`.
    QQuickItem *shownWith(QQuickItem *ancestor, const char *property, const QString &value) {
        for (auto *item : allItems(window())) {
            if (ancestor && ancestor->isAncestorOf(item) && isShown(window(), item) &&
                item->property(property).toString() == value)
                return item;
        }
        return nullptr;
    }

    /// The shown texts inside `ancestor` that are cut short with an ellipsis.
    QStringList cutTextsIn(QQuickItem *ancestor) {
        QStringList cut;
        for (auto *item : allItems(window())) {
            if (ancestor && ancestor->isAncestorOf(item) && isShown(window(), item) &&
                item->inherits("QQuickText") && item->property("truncated").toBool())
                cut.append(item->property("text").toString());
        }
        return cut;
    }

    /// Whether no text shown inside `ancestor` is cut short; the cut ones are logged.
    bool isWhole(QQuickItem *ancestor, const QString &language) {
        const QStringList cut = cutTextsIn(ancestor);
        if (!cut.isEmpty())
            qInfo().noquote() << "Cut short in" << language << ":" << cut.join(u", "_s);
        return cut.isEmpty();
    }

    /// Whether all of `item` is in sight and inside `frame`.
    bool isWhollyInside(QQuickItem *item, QQuickItem *frame) {
        if (!item || !frame)
            return false;
        const QRectF box = sceneRectOf(item);
        return visibleRect(window(), item) == box && sceneRectOf(frame).contains(box);
    }

    /// The text a drop-down shows as its choice.
    QQuickItem *choiceTextOf(QQuickItem *dropDown) {
        for (auto *item : allItems(window())) {
            if (dropDown->isAncestorOf(item) && item->inherits("QQuickText") &&
                isShown(window(), item))
                return item;
        }
        return nullptr;
    }

    QString chosenIn(QQuickItem *dropDown) {
        QQuickItem *text = choiceTextOf(dropDown);
        return text ? text->property("text").toString() : QString();
    }

    /// Of `texts`, the one the drop-down's choice would show widest.
    QString widestOf(QQuickItem *dropDown, const QStringList &texts) {
        QQuickItem *text = choiceTextOf(dropDown);
        if (!text)
            return {};
        const QFontMetricsF metrics(text->property("font").value<QFont>());
        QString widest;
        for (const QString &candidate : texts) {
            if (metrics.horizontalAdvance(candidate) > metrics.horizontalAdvance(widest))
                widest = candidate;
        }
        return widest;
    }

    /// Opens the drop-down with a click and clicks `text` in its menu, turning the wheel over
    /// the menu when the entry is below its end; true once the menu has closed.
    bool chooseIn(QQuickItem *dropDown, const QString &text) {
        const auto entryOfMenu = [&](QQuickItem *item) {
            return item->inherits("QQuickItemDelegate") && !dropDown->isAncestorOf(item);
        };
        const auto openEntry = [&]() -> QQuickItem * {
            for (auto *item : allItems(window())) {
                if (entryOfMenu(item) && isShown(window(), item))
                    return item;
            }
            return nullptr;
        };
        if (!click(window(), dropDown) || !QTest::qWaitFor([&] { return openEntry(); }, 5000))
            return false;
        QQuickItem *menu = scrollingArea(openEntry());
        QQuickItem *entry =
            menu ? wheelToItem(window(), menu,
                               [&](QQuickItem *item) {
                                   return entryOfMenu(item) && item->property("text") == text;
                               })
                 : nullptr;
        return entry && click(window(), entry) &&
               QTest::qWaitFor([&] { return !openEntry(); }, 5000);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_shown.startSignedIn([](LocalServicesFixture &services) {
            // A sale of six lines, paid another way, yesterday.
            QJsonArray lines;
            const QStringList names{u"Protein bar"_s, u"Water 0.5 l"_s,  u"Isotonic drink"_s,
                                    u"Shaker"_s,      u"Towel rental"_s, u"Creatine 300 g"_s};
            for (const QString &name : names)
                lines.append(soldLine(name, 1, 10));
            return services.writeDocument(
                       u"gyms/%1/product_sales_statistics/%2/statistics/sale-six"_s.arg(
                           demoGym, thisMonth()),
                       {{u"saleId"_s, u"sale-six"_s},
                        {u"createdAt"_s, QJsonObject{{u"$timestamp"_s, u"now-1d"_s}}},
                        {u"paymentType"_s, u"other"_s},
                        {u"total"_s, QJsonObject{{u"$double"_s, 60.0}}},
                        {u"currency"_s, u"RON"_s},
                        {u"soldByAdminId"_s, u"demo-owner"_s},
                        {u"soldByAdminName"_s, u"Andrei Popescu"_s},
                        {u"items"_s, lines}}) &&
                   // A product whose name takes two lines on its card.
                   services.writeDocument(u"gyms/%1/inventory/prod-long"_s.arg(demoGym),
                                          {{u"id"_s, u"prod-long"_s},
                                           {u"name"_s, longProductName},
                                           {u"currency"_s, u"RON"_s},
                                           {u"price"_s, QJsonObject{{u"$double"_s, 12.5}}},
                                           {u"quantity"_s, 6},
                                           {u"vatGroup"_s, 1}});
        }),
                 qPrintable(m_shown.failure()));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"menuEntry5"_s), 15000);
    }

    void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }

    void cleanupTestCase() { m_shown.stop(); }

    // The sale of six lines shows four, "..." and, whole inside its card, the total; its
    // "other" icon keeps the header in line.
    void pointOfSaleEntryOfSixLines() {
        QVERIFY(openPage(2, u"salesSegments"_s));
        QVERIFY(click(window(), shownWith(shownItem(window(), u"salesSegments"_s), "text",
                                          u"Point of sale"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(anyItem(window(), u"saleCard:sale-six"_s), 15000);
        QQuickItem *card = anyItem(window(), u"saleCard:sale-six"_s);
        QVERIFY(wheelIntoView(window(), card));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            card = shownItem(window(), u"saleCard:sale-six"_s);
            QVERIFY(card);
            QVERIFY(shownTextsIn(window(), card).contains(u"..."_s));
            QQuickItem *total = shownItemIn(window(), card, u"saleTotal"_s);
            QVERIFY2(isWhollyInside(total, card), qPrintable(language));
            QCOMPARE(total->property("text").toString(), u"60.0 RON"_s);
            QCOMPARE(cutTextsIn(card), QStringList());
            QVERIFY(screenshotIn(window(), u"pos-entry-six-lines"_s, language));
        }
    }

    // The month's name with its year shows whole in every language, and so does the day filter's
    // choice: "All days" and the month's widest day, each chosen with the mouse.
    void monthSwapperAndDayFilter() {
        QVERIFY(openPage(2, u"salesMonthSwapper"_s));
        QVERIFY(click(window(), shownWith(shownItem(window(), u"salesSegments"_s), "text",
                                          u"Subscriptions"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!sales().displaySalesPage().isEmpty(), 15000);
        QQuickItem *swapper = shownItem(window(), u"salesMonthSwapper"_s);
        QQuickItem *filter = anyItem(window(), u"salesDayFilter"_s);
        QVERIFY(filter && wheelIntoView(window(), filter));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(wheelToTop(window(), shownItem(window(), u"salesScroll"_s)));
            swapper = shownItem(window(), u"salesMonthSwapper"_s);
            QCOMPARE(cutTextsIn(swapper), QStringList());
            filter = anyItem(window(), u"salesDayFilter"_s);
            QVERIFY(wheelIntoView(window(), filter));
            QVERIFY(isShown(window(), filter));
            // A day chosen in the language before reads in this one.
            QVERIFY(isWhole(filter, language));
            const QStringList items = filter->property("items").toStringList();
            QVERIFY(items.size() > 1);
            QVERIFY(chooseIn(filter, items.first()));
            QTRY_VERIFY(sales().displaySalesDayFilter().isEmpty());
            QTRY_COMPARE(chosenIn(filter), items.first());
            QVERIFY(isWhole(filter, language));
            const QString day = widestOf(filter, items.mid(1));
            QVERIFY(chooseIn(filter, day));
            QTRY_COMPARE(sales().displaySalesDayFilter(), day);
            QTRY_COMPARE(chosenIn(filter), day);
            QVERIFY(isWhole(filter, language));
            QVERIFY(screenshotIn(window(), u"sales-swapper-and-day"_s, language));
        }
    }

    // Pointed at, a section of the card payments' pie is raised and names its plan, whole and
    // inside the pie's card, in every language.
    void pieWithAHoveredSection() {
        QVERIFY(openPage(2, u"salesMonthSwapper"_s));
        QVERIFY(click(window(), shownWith(shownItem(window(), u"salesSegments"_s), "text",
                                          u"Subscriptions"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!sales().cardPaymentsBySubscription().isEmpty(), 15000);
        const QString plan = sales().cardPaymentsBySubscription().constFirst().subscriptionName;
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QQuickItem *card = anyItem(window(), u"cardPie"_s);
            QVERIFY(card && wheelIntoView(window(), card));
            QQuickItem *pie = shownItemIn(window(), card, u"pie"_s);
            QVERIFY(pie);
            sendMouse(window(), QEvent::MouseMove, pieSectionMiddle(card, 0), Qt::NoButton);
            QTRY_VERIFY(shownWith(pie, "text", plan));
            QVERIFY(
                pie->property("drawnSections").toList().constFirst().toMap()[u"raised"_s].toBool());
            QVERIFY(isWhollyInside(shownWith(pie, "text", plan), card));
            QVERIFY(isWhole(card, language));
            QVERIFY(screenshotIn(window(), u"sales-pie-hovered"_s, language));
            sendMouse(window(), QEvent::MouseMove, pie->mapToScene(QPointF(-10, -10)),
                      Qt::NoButton);
            QTRY_VERIFY(!shownWith(pie, "text", plan));
        }
    }

    // Five products put in the cart with the mouse show whole in the cart's list, nothing in the
    // cart cut short, the total and the payment buttons below them.
    void pointOfSaleCartOfFiveLines() {
        QVERIFY(openPage(5, u"PointOfSalePage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"posCard:Student"_s), 15000);
        QQuickItem *grid = shownItem(window(), u"posGrid"_s);
        QVERIFY(grid);
        const QStringList names{u"Protein bar"_s, u"Water 0.5 l"_s, u"Isotonic drink"_s,
                                u"Shaker"_s, u"Towel rental"_s};
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString &name = names.at(i);
            QQuickItem *card = wheelToItem(window(), grid, [&name](QQuickItem *item) {
                return item->objectName() == u"posCard:"_s + name;
            });
            QVERIFY2(card && click(window(), card), qPrintable(name));
            QTRY_COMPARE(shownTextsIn(window(), shownItem(window(), u"cartBadge"_s)),
                         QStringList{QString::number(i + 1)});
        }
        QQuickItem *lines = shownItem(window(), u"cartLines"_s);
        QVERIFY(lines);
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QVERIFY(screenshotIn(window(), u"pos-cart-five-lines"_s, language));
            for (const QString &name : names) {
                QQuickItem *line = shownItem(window(), u"cartLine:"_s + name);
                QVERIFY2(line && visibleRect(window(), line) == sceneRectOf(line) &&
                             sceneRectOf(lines).contains(sceneRectOf(line)),
                         qPrintable(name + u" in "_s + language));
            }
            QQuickItem *cart = shownItem(window(), u"posCart"_s);
            QCOMPARE(cutTextsIn(cart), QStringList());
            for (const QString &name : {u"cartTotal"_s, u"payCash"_s, u"payCard"_s, u"payOther"_s})
                QVERIFY2(isWhollyInside(shownItem(window(), name), cart), qPrintable(name));
        }
    }

    // Editing a plan, "Edit" and "Remove" sit inside the dialog, clear of its edges.
    void planDialogButtons() {
        QVERIFY(openPage(0, u"homeMenuButton1"_s));
        QVERIFY(click(window(), shownItem(window(), u"homeMenuButton1"_s)));
        QTRY_VERIFY(shownItem(window(), u"planList"_s));
        QQuickItem *card =
            wheelToItem(window(), shownItem(window(), u"planList"_s), [](QQuickItem *item) {
                return item->objectName() == u"planCard:Standard"_s;
            });
        QVERIFY(card && click(window(), card));
        QTRY_VERIFY(shownItem(window(), u"planForm"_s));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QQuickItem *form = shownItem(window(), u"planForm"_s);
            QVERIFY(wheelToItemNamed(window(), u"planRemoveButton"_s));
            QQuickItem *frame = scrollingArea(form);
            QVERIFY(frame);
            const QRectF inside = sceneRectOf(frame).adjusted(8, 0, -8, 0);
            for (const QString &name : {u"planSubmitButton"_s, u"planRemoveButton"_s}) {
                QQuickItem *button = shownItem(window(), name);
                QVERIFY2(button && inside.contains(sceneRectOf(button)),
                         qPrintable(name + u" in "_s + language));
            }
            QVERIFY(screenshotIn(window(), u"plan-dialog-buttons"_s, language));
        }
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!shownItem(window(), u"planForm"_s));
    }

    // The four count cards above the members' statistics: no title cut short.
    void statisticsCards() {
        QVERIFY(openPage(1, u"statisticsButton"_s));
        QVERIFY(click(window(), shownItem(window(), u"statisticsButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"activeCard"_s));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            for (const QString &name :
                 {u"birthdaysCard"_s, u"expiringCard"_s, u"activeCard"_s, u"inactiveCard"_s}) {
                QQuickItem *card = shownItem(window(), name);
                if (!card)
                    continue;
                QCOMPARE(cutTextsIn(card), QStringList());
            }
            QVERIFY(screenshotIn(window(), u"members-statistics"_s, language));
        }
    }

    // An inventory card whose name takes two lines: the name stays clear of the captions under
    // it, and the price inside the card.
    void inventoryCardOfATwoLineName() {
        QVERIFY(openPage(4, u"InventoryPage"_s));
        const QString cardName = u"inventoryCard:"_s + longProductName;
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"inventoryCard:Shaker"_s), 15000);
        QVERIFY(
            wheelToItem(window(), shownItem(window(), u"inventoryGrid"_s),
                        [&cardName](QQuickItem *item) { return item->objectName() == cardName; }));
        for (const QString &language : languages) {
            QVERIFY(switchLanguage(language));
            QVERIFY(waitForIdlePages(window()));
            QQuickItem *card = shownItem(window(), cardName);
            QVERIFY(card);
            QQuickItem *name = shownItemIn(window(), card, u"productName"_s);
            QQuickItem *captions = shownItemIn(window(), card, u"productCaptions"_s);
            QVERIFY(name && captions);
            QCOMPARE(name->property("lineCount").toInt(), 2);
            QVERIFY2(!name->property("truncated").toBool(), qPrintable(language));
            const qreal nameBottom =
                name->mapToScene(QPointF(0, name->property("contentHeight").toReal())).y();
            const qreal captionsTop = sceneRectOf(captions).top();
            QVERIFY2(nameBottom + 4 <= captionsTop,
                     qPrintable(u"%1: the name ends at %2, the captions start at %3"_s.arg(
                         language, QString::number(nameBottom), QString::number(captionsTop))));
            QVERIFY(sceneRectOf(card).contains(sceneRectOf(captions)));
            QVERIFY2(cutTextsIn(card).isEmpty(), qPrintable(cutTextsIn(card).join(u", "_s)));
            QVERIFY(screenshotIn(window(), u"inventory-two-line-name"_s, language));
        }
    }
};

QTEST_MAIN(TestScreensInThreeLanguages)
#include "tst_screens_in_three_languages.moc"
