// A press that is handled ignores its own second click: double-clicks, as a hurried person makes
// them, on the buttons and tiles whose first click changes what lies under the pointer. Through
// the real QML of the running application against the local services at 1280x720.

#include <QJsonValue>
#include <QQuickItem>
#include <QTest>

#include "core/dependency_injection/controller_registry.h"
#include "features/inventory/presentation/inventory_controller.h"
#include "features/point_of_sale/presentation/point_of_sale_controller.h"
#include "features/profile/presentation/profile_controller.h"
#include "local_services_fixture.h"
#include "running_application.h"
#include "temporary_home.h"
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
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<RunningApplication> m_app;

    QQuickWindow *window() const { return m_app->qml().window(); }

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
        m_home = std::make_unique<TemporaryHome>();
        m_app = std::make_unique<RunningApplication>();
        QVERIFY2(m_app->services().isValid(), qPrintable(m_app->services().errorString()));
        qt_warnings::start();
        QVERIFY2(startSignedIn(*m_app), qPrintable(m_app->qml().warningText()));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"homeLeftPanel"_s), 15000);
    }

    void cleanup() {
        const QString warnings = takeWarnings(*m_app);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    }

    void cleanupTestCase() { stopShown(m_app, m_home); }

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

    // A double-click on a product card puts one in the cart, as a single click does.
    void aProductCardAddsOne() {
        QVERIFY(openDashboardPage(window(), 5, u"PointOfSalePage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"posCard:Student"_s), 10000);
        QQuickItem *card =
            wheelToItem(window(), shownItem(window(), u"posGrid"_s), [](QQuickItem *item) {
                return item->objectName() == u"posCard:Protein bar"_s;
            });
        QVERIFY(card);
        QCOMPARE(card->property("accessibleName").toString(), u"Protein bar"_s);
        const CartLineListModel &cart =
            *controllerRegistry().find<PointOfSaleController>().state()->cartModel();
        QCOMPARE(cart.rowCount(), 0);

        QVERIFY(doubleClickAt(window(), centreOf(card), [&] {
            return QTest::qWaitFor([&] { return shownItem(window(), u"cartLine:Protein bar"_s); },
                                   10000);
        }));
        QVERIFY(waitForIdlePages(window()));
        QQuickItem *line = shownItem(window(), u"cartLine:Protein bar"_s);
        QVERIFY(line);
        QCOMPARE(shownItemIn(window(), line, u"lineQuantity"_s)->property("text").toString(),
                 u"1"_s);
        QCOMPARE(cart.rowCount(), 1);

        // A second, separate click adds another.
        sendMouse(window(), QEvent::MouseButtonPress, centreOf(card), Qt::LeftButton);
        sendMouse(window(), QEvent::MouseButtonRelease, centreOf(card), Qt::NoButton);
        QTRY_COMPARE(shownItemIn(window(), line, u"lineQuantity"_s)->property("text").toString(),
                     u"2"_s);
        QVERIFY(click(window(), shownItemIn(window(), line, u"removeLine"_s)));
        QTRY_COMPARE(cart.rowCount(), 0);
    }

    // A double-click on an arrow of the add form's quantity moves it by one.
    void aStepperArrowMovesOne() {
        QVERIFY(openDashboardPage(window(), 4, u"InventoryPage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"addProductQuantity"_s), 10000);
        const InventoryState &inventory = *controllerRegistry().find<InventoryController>().state();
        QQuickItem *stepper = shownItem(window(), u"addProductQuantity"_s);
        QQuickItem *plus = shownItemIn(window(), stepper, u"stepperPlus"_s);
        QQuickItem *minus = shownItemIn(window(), stepper, u"stepperMinus"_s);
        QVERIFY(plus && minus);
        const int start = inventory.addProductQuantity();

        const auto doubleClickMoves = [&](QQuickItem *arrow, int expected) {
            return doubleClickAt(window(), centreOf(arrow),
                                 [&] {
                                     return QTest::qWaitFor(
                                         [&] { return inventory.addProductQuantity() == expected; },
                                         10000);
                                 }) &&
                   waitForIdlePages(window()) && inventory.addProductQuantity() == expected;
        };
        QVERIFY(doubleClickMoves(plus, start + 1));
        QCOMPARE(shownProperty(window(), u"addProductQuantity"_s, "text").toString(),
                 QString::number(start + 1));
        QVERIFY(doubleClickMoves(plus, start + 2));
        QVERIFY(doubleClickMoves(minus, start + 1));
        QCOMPARE(shownProperty(window(), u"addProductQuantity"_s, "text").toString(),
                 QString::number(start + 1));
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
        QCOMPARE(m_app->services().plainDocument(u"admins/demo-owner"_s)->value(u"current_gym"_s),
                 QJsonValue(studioNord));
    }
};

QTEST_MAIN(TestDoubleClickViews)
#include "tst_double_click_views.moc"
