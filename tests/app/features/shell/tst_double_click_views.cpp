// A press that is handled ignores its own second click: double-clicks, as a hurried person makes
// them, on the buttons and tiles whose first click stores, sends or switches and so changes what
// lies under the pointer. Counters count every click. Through the real QML of the running
// application against the local services at 1280x720.

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QQuickItem>
#include <QTest>

#include "core/dependency_injection/controller_registry.h"
#include "features/inventory/presentation/inventory_controller.h"
#include "features/point_of_sale/presentation/point_of_sale_controller.h"
#include "features/profile/presentation/profile_controller.h"
#include "local_services_fixture.h"
#include "shown_application.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();
const QString studioNord = u"Tavrix Studio Nord"_s;
const QString emptyField = u"This field cannot be empty."_s;

} // namespace

class TestDoubleClickViews : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }

    static QPointF centreOf(QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }

    /// The shown item whose name starts with `prefix` and that lies under `point`.
    QQuickItem *underPoint(const QString &prefix, QPointF point) {
        for (QQuickItem *item : allItems(window())) {
            if (item->objectName().startsWith(prefix) && isShown(window(), item) &&
                visibleRect(window(), item).contains(point))
                return item;
        }
        return nullptr;
    }

    bool typeInForm(const QString &objectName, const QString &text) {
        QQuickItem *item = wheelToItemNamed(window(), objectName);
        return item && typeInto(window(), item, text);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_shown.startSignedIn(), qPrintable(m_shown.failure()));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"homeLeftPanel"_s), 15000);
    }

    void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }

    void cleanupTestCase() { m_shown.stop(); }

    // The first click adds the plan and closes the form; the second lands on the plan card now
    // under the pointer, which does not open.
    void addSubscriptionAddsOnePlanAndOpensNoCard() {
        QVERIFY(click(window(), shownItem(window(), u"homeMenuButton1"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"planCard:Standard"_s), 10000);
        QQuickItem *list = shownItem(window(), u"planList"_s);
        QVERIFY(list);
        const int plans = list->property("count").toInt();
        QVERIFY(click(window(), shownItem(window(), u"addPlanButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"planForm"_s));
        QVERIFY(typeInForm(u"planTitleField"_s, u"Twice pressed"_s));
        QVERIFY(typeInForm(u"planPriceField"_s, u"40"_s));
        QQuickItem *submit = wheelToItemNamed(window(), u"planSubmitButton"_s);
        QVERIFY(submit);
        const QPointF point = centreOf(submit);

        QVERIFY(doubleClickAt(window(), point, [&] {
            // A quick answer: the form has closed before the second click, and a card lies
            // where its button was.
            return QTest::qWaitFor([&] { return !shownItem(window(), u"planForm"_s); }, 10000) &&
                   waitForIdlePages(window()) && underPoint(u"planCard:"_s, point) != nullptr;
        }));
        QVERIFY(waitForIdlePages(window()));
        QVERIFY(!shownItem(window(), u"planForm"_s));
        QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), plans + 1, 10000);
        QVERIFY(shownItem(window(), u"planCard:Twice pressed"_s) ||
                wheelToItem(window(), list, [](QQuickItem *item) {
                    return item->objectName() == u"planCard:Twice pressed"_s;
                }));
    }

    // The first click adds the product and clears the form; the second does not send the cleared
    // form, which would only have complained of its empty fields.
    void addProductAddsOneAndLeavesTheFormBlank() {
        QVERIFY(openDashboardPage(window(), 4, u"InventoryPage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"inventoryCard:Shaker"_s), 10000);
        const InventoryState &inventory = *controllerRegistry().find<InventoryController>().state();
        const qsizetype products = inventory.products().size();
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductName"_s), u"Tape"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductPrice"_s), u"9"_s));
        QQuickItem *add = shownItem(window(), u"addProductButton"_s);
        QVERIFY(add);

        QVERIFY(doubleClickAt(window(), centreOf(add), [&] {
            return QTest::qWaitFor(
                [&] {
                    return inventory.products().size() == products + 1 &&
                           shownProperty(window(), u"addProductName"_s, "text").toString() ==
                               QString() &&
                           add->isEnabled();
                },
                10000);
        }));
        QVERIFY(waitForIdlePages(window()));
        QVERIFY(!shownText(window(), emptyField));
        QVERIFY(!inventory.isAdding());
        QCOMPARE(inventory.products().size(), products + 1);
        QCOMPARE(inventory.products().last().name, u"Tape"_s);
        QVERIFY(screenshot(window(), u"double-click-add-product"_s));
    }

    // Counters count every click: four quick clicks on a product card put four in the cart, on
    // the line's "+" four more, on its "−" four fewer. Qt makes every second click of these a
    // double-click, as it does for a hurried hand.
    void cartCountersCountEveryClick() {
        QVERIFY(openDashboardPage(window(), 5, u"PointOfSalePage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"posCard:Student"_s), 10000);
        QQuickItem *card =
            wheelToItem(window(), shownItem(window(), u"posGrid"_s), [](QQuickItem *item) {
                return item->objectName() == u"posCard:Protein bar"_s;
            });
        QVERIFY(card);
        const CartLineListModel &cart =
            *controllerRegistry().find<PointOfSaleController>().state()->cartModel();
        QCOMPARE(cart.rowCount(), 0);
        QVERIFY(waitForIdlePages(window()));

        quickClicks(window(), centreOf(card), 4);
        QTRY_VERIFY(shownItem(window(), u"cartLine:Protein bar"_s));
        QQuickItem *line = shownItem(window(), u"cartLine:Protein bar"_s);
        const auto quantity = [&] {
            return shownItemIn(window(), line, u"lineQuantity"_s)->property("text").toString();
        };
        QTRY_COMPARE(quantity(), u"4"_s);
        QCOMPARE(cart.rowCount(), 1);

        quickClicks(window(), centreOf(shownItemIn(window(), line, u"incrementLine"_s)), 4);
        QTRY_COMPARE(quantity(), u"8"_s);
        quickClicks(window(), centreOf(shownItemIn(window(), line, u"decrementLine"_s)), 4);
        QTRY_COMPARE(quantity(), u"4"_s);
        QVERIFY(waitForIdlePages(window()));
        QCOMPARE(quantity(), u"4"_s);
        QVERIFY(click(window(), shownItemIn(window(), line, u"removeLine"_s)));
        QTRY_COMPARE(cart.rowCount(), 0);
    }

    // Cash stores: a double-click on it sells the cart once.
    void aDoubleClickOnCashSellsOnce() {
        QVERIFY(openDashboardPage(window(), 5, u"PointOfSalePage"_s));
        QQuickItem *card =
            wheelToItem(window(), shownItem(window(), u"posGrid"_s), [](QQuickItem *item) {
                return item->objectName() == u"posCard:Water 0.5 l"_s;
            });
        QVERIFY(card);
        QVERIFY(click(window(), card));
        QTRY_VERIFY(shownItem(window(), u"payCash"_s));
        const QDate today = QDate::currentDate();
        const QString month = u"gyms/%1/product_sales_statistics/%2_%3"_s.arg(demoGym)
                                  .arg(today.month())
                                  .arg(today.year());
        // A plain document writes a whole real as {"$double": n}.
        const auto sales = [&] {
            const QJsonValue count = m_shown.services()
                                         .plainDocument(month)
                                         .value_or(QJsonObject())
                                         .value(u"noOfSales"_s);
            return count.isObject() ? count.toObject().value(u"$double"_s).toDouble()
                                    : count.toDouble();
        };
        const auto stock = [&] {
            return m_shown.services()
                .plainDocument(u"gyms/%1/inventory/prod-0002"_s.arg(demoGym))
                ->value(u"quantity"_s)
                .toInteger();
        };
        const double salesBefore = sales();
        const qint64 stockBefore = stock();
        PointOfSaleState &sale = *controllerRegistry().find<PointOfSaleController>().state();

        quickClicks(window(), centreOf(shownItem(window(), u"payCash"_s)), 2);
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"emptyCartView"_s), 10000);
        QTRY_VERIFY(!sale.isAnySellLoading());
        QVERIFY(waitForIdlePages(window()));
        QCOMPARE(sales(), salesBefore + 1);
        QCOMPARE(stock(), stockBefore - 1);
        QCOMPARE(sale.cartModel()->rowCount(), 0);
    }

    // Steppers count every click: four quick clicks on an arrow of the add form's quantity move
    // it by four.
    void aStepperArrowCountsEveryClick() {
        QVERIFY(openDashboardPage(window(), 4, u"InventoryPage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"addProductQuantity"_s), 10000);
        const InventoryState &inventory = *controllerRegistry().find<InventoryController>().state();
        QQuickItem *stepper = shownItem(window(), u"addProductQuantity"_s);
        QQuickItem *plus = shownItemIn(window(), stepper, u"stepperPlus"_s);
        QQuickItem *minus = shownItemIn(window(), stepper, u"stepperMinus"_s);
        QVERIFY(plus && minus);
        QVERIFY(waitForIdlePages(window()));
        const int start = inventory.addProductQuantity();

        quickClicks(window(), centreOf(plus), 4);
        QTRY_COMPARE(inventory.addProductQuantity(), start + 4);
        QCOMPARE(shownProperty(window(), u"addProductQuantity"_s, "text").toString(),
                 QString::number(start + 4));
        quickClicks(window(), centreOf(plus), 2);
        QTRY_COMPARE(inventory.addProductQuantity(), start + 6);
        quickClicks(window(), centreOf(minus), 4);
        QTRY_COMPARE(inventory.addProductQuantity(), start + 2);
        QVERIFY(waitForIdlePages(window()));
        QCOMPARE(inventory.addProductQuantity(), start + 2);
        QCOMPARE(shownProperty(window(), u"addProductQuantity"_s, "text").toString(),
                 QString::number(start + 2));
    }

    // The first click switches to the gym, which moves to the top of the list; the second lands
    // on the gym now under the pointer, the one just left, and does not switch back.
    void aGymIsChosenOnce() {
        QVERIFY(openProfile(window()));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"gym:"_s + studioNord), 10000);
        QVERIFY(shownProperty(window(), u"gym:"_s + demoGym, "isSelected").toBool());
        const ProfileState &profile = *controllerRegistry().find<ProfileController>().state();
        const QPointF point = centreOf(shownItem(window(), u"gym:"_s + studioNord));

        QVERIFY(doubleClickAt(window(), point, [&] {
            return QTest::qWaitFor(
                [&] {
                    QQuickItem *under = underPoint(u"gym:"_s, point);
                    return !profile.isChangingGym() &&
                           under == shownItem(window(), u"gym:"_s + demoGym) &&
                           shownProperty(window(), u"gym:"_s + studioNord, "isSelected").toBool();
                },
                10000);
        }));
        QVERIFY(!profile.isChangingGym());
        QVERIFY(waitForIdlePages(window()));
        QVERIFY(shownProperty(window(), u"gym:"_s + studioNord, "isSelected").toBool());
        QCOMPARE(m_shown.services().plainDocument(u"admins/demo-owner"_s)->value(u"current_gym"_s),
                 QJsonValue(studioNord));
    }
};

QTEST_MAIN(TestDoubleClickViews)
#include "tst_double_click_views.moc"
