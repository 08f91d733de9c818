#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <limits>

#include "access_rules.h"
#include "approval_taken_back.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/home/presentation/home_controller.h"
#include "features/inventory/domain/inventory_rules.h"
#include "features/inventory/presentation/inventory_controller.h"
#include "followed_gym.h"
#include "inventory_test_data.h"
#include "local_services_fixture.h"
#include "signed_in_controllers.h"
#include "task_result.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

using namespace InventoryTestData;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();

qsizetype indexOf(const QList<InventoryProduct> &products, const QString &id) {
    for (qsizetype i = 0; i < products.size(); ++i) {
        if (products.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

/// The inventory's controller as the registration builds it, against the local services: the
/// list with its low-stock count, adding, editing and removing, the add form's values, and a
/// new read for another gym and another showing.
class TestInventoryController : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    SignedInControllers m_app;

    HomeController &home() { return controllerRegistry().find<HomeController>(); }
    InventoryController &inventory() { return controllerRegistry().find<InventoryController>(); }
    InventoryState &state() { return *inventory().state(); }

    std::optional<InventoryProduct> stored(const QString &id, const QString &gym = demoGym) {
        const auto snapshot = taskResult(m_app.plugins().database().get(productPath(id, gym)));
        if (!snapshot || !snapshot->exists)
            return std::nullopt;
        auto read = InventoryProduct::fromDocument(snapshot->data);
        return read ? std::optional(*read) : std::nullopt;
    }
    bool loaded() {
        return QTest::qWaitFor(
            [this] { return !state().isLoading() && !state().products().isEmpty(); }, 10000);
    }
    int lowStockInStore() {
        Query all;
        all.collectionPath = u"gyms/%1/inventory"_s.arg(demoGym);
        const auto listed = taskResult(m_app.plugins().database().query(all));
        int low = 0;
        for (const auto &entry : listed->documents)
            low += entry.data.value(u"quantity"_s).toInteger() < 10 ? 1 : 0;
        return low;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_app.services().isValid(), qPrintable(m_app.services().errorString()));
        QVERIFY(m_app.startSignedIn());
        QVERIFY(m_app.useStoredAdmin());
    }

    void cleanupTestCase() { m_app.stop(); }

    void init() {
        QVERIFY(followGym(demoGym));
        (void)inventory();
        QVERIFY(loaded());
    }

    void cleanup() {
        controllerRegistry().remove<InventoryController>();
        QTRY_VERIFY(!controllerRegistry().isCreated<InventoryController>());
    }

    // The gym's products as stored, with the number below 10.
    void loadsTheList() {
        QCOMPARE(state().products().size(), 10);
        QCOMPARE(state().productModel()->rowCount(), 10);
        QCOMPARE(state().lowStockCount(), lowStockInStore());
        QCOMPARE(state().lowStockCount(), 4); // the seed's 8, 3, 0 and 5
        const auto shaker = state().products().at(indexOf(state().products(), u"prod-0004"_s));
        QCOMPARE(shaker.vatGroup, 5); // stored without a group
    }

    void addProduct() {
        inventory().onSetAddProductQuantity(-5);
        QCOMPARE(state().addProductQuantity(), 0);
        inventory().onAddProductQuantityDecrement();
        QCOMPARE(state().addProductQuantity(), 0);
        inventory().onAddProductQuantityIncrement();
        inventory().onAddProductQuantityIncrement();
        inventory().onSetAddProductVatGroup(2);
        const int low = state().lowStockCount();
        QSignalSpy added(&inventory(), &InventoryController::productAdded);
        QVERIFY(QCoro::waitFor(inventory().addProduct(u"Chalk"_s, 15.5)));
        QCOMPARE(added.count(), 1);
        const InventoryProduct last = state().products().last();
        QCOMPARE(last.name, u"Chalk"_s);
        QCOMPARE(last.quantity, 2);
        QCOMPARE(last.vatGroup, 2);
        QCOMPARE(last.currency, u"RON"_s);
        QCOMPARE(stored(last.id), last);
        QCOMPARE(state().lowStockCount(), low + 1);
        QCOMPARE(state().addProductQuantity(), 0);
        QCOMPARE(state().addProductVatGroup(), 5);
        QVERIFY(!state().isAdding());
        QVERIFY(m_app.services().deleteDocument(productPath(last.id)));
    }

    // The home controller may be made again (a view still shown after a sign-out looks it up
    // anew): the current gym, and the list that follows it, do not depend on it.
    void aHomeControllerMadeAgainLeavesTheListAlone() {
        QSignalSpy reloads(&state(), &InventoryState::isLoadingChanged);
        QVERIFY(controllerRegistry().remove<HomeController>());
        (void)home();
        QVERIFY(injector().get<CurrentGym>().isGymLoaded());
        QCOMPARE(injector().get<CurrentGym>().gym().nameOrEmpty(), demoGym);
        QCOMPARE(state().products().size(), 10);
        QCOMPARE(reloads.count(), 0);
    }

    // A store that refuses (the administrator's approval taken back meanwhile): the list, the
    // quantity and the group stay as entered.
    void failedAddKeepsTheForm() {
        const ApprovalTakenBack unapproved(m_app.services());
        QVERIFY(unapproved.isTaken());
        const QList<InventoryProduct> before = state().products();
        inventory().onAddProductQuantityIncrement();
        inventory().onSetAddProductVatGroup(1);
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Failed to add inventory product"_s));
        QVERIFY(!QCoro::waitFor(inventory().addProduct(u"Chalk"_s, 15)));
        QCOMPARE(state().addProductQuantity(), 1);
        QCOMPARE(state().addProductVatGroup(), 1);
        QVERIFY(!state().isAdding());
        QCOMPARE(state().products(), before);
    }

    void editProduct() {
        inventory().onSelectProductEvent(u"prod-0006"_s);
        QVERIFY(state().hasSelectedProduct());
        QCOMPARE(state().editProductVatGroup(), 1);
        QCOMPARE(state().selectedProductPriceText(), u"89.9"_s);
        const InventoryProduct before = *state().selectedProduct();

        // Nothing differs: nothing is written and the flag never turns on.
        QSignalSpy updating(&state(), &InventoryState::isUpdatingChanged);
        QVERIFY(!QCoro::waitFor(
            inventory().editProduct(before, before.name, 89.9, before.quantity, before.vatGroup)));
        QCOMPARE(updating.count(), 0);
        QVERIFY(state().hasSelectedProduct());

        QSignalSpy updated(&inventory(), &InventoryController::productUpdated);
        QVERIFY(QCoro::waitFor(
            inventory().editProduct(before, std::nullopt, 95.0, std::nullopt, std::nullopt)));
        QCOMPARE(updated.count(), 1);
        InventoryProduct after = before;
        after.price = 95.0;
        QCOMPARE(stored(before.id), after);
        QCOMPARE(state().products().at(indexOf(state().products(), before.id)), after);
        QVERIFY(!state().hasSelectedProduct());
        QCOMPARE(state().editProductVatGroup(), 5);

        // Selecting again sets the group back to the stored one but keeps the selection.
        inventory().onSelectProductEvent(before.id);
        inventory().onSetEditProductVatGroup(2);
        QSignalSpy selection(&state(), &InventoryState::selectedProductChanged);
        inventory().onSelectProductEvent(before.id);
        QCOMPARE(selection.count(), 0);
        QCOMPARE(state().editProductVatGroup(), 1);
        QVERIFY(m_app.services().writeDocument(productPath(before.id), before.toJson()));
    }

    // A product deleted by someone else: the edit fails and the list stays.
    void editOfDeletedProductFails() {
        const InventoryProduct gloves =
            state().products().at(indexOf(state().products(), u"prod-0008"_s));
        QVERIFY(m_app.services().deleteDocument(productPath(gloves.id)));
        inventory().onSelectProductEvent(gloves.id);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"\"not-found\""_s));
        QTest::ignoreMessage(
            QtCriticalMsg, QRegularExpression(u"^Failed to update inventory product prod-0008"_s));
        QVERIFY(!QCoro::waitFor(
            inventory().editProduct(gloves, u"Gloves"_s, std::nullopt, std::nullopt, 2)));
        QVERIFY(state().hasSelectedProduct());
        QVERIFY(indexOf(state().products(), gloves.id) >= 0);
        QVERIFY(!stored(gloves.id));
        QVERIFY(m_app.services().writeDocument(productPath(gloves.id), gloves.toJson()));
    }

    // The forms' ranges are the store's: a price and a stock at the most are stored and read
    // back as entered; the add form's stock is never more, typed or counted up; an edit beyond
    // them sends nothing. The store refuses what lies beyond, so nothing else reaches it.
    void rangesOfTheStore() {
        QCOMPARE(InventoryRules::maxPrice, tavrix::local_services::maxProductPrice);
        QCOMPARE(InventoryRules::maxQuantity, tavrix::local_services::maxProductQuantity);

        inventory().onSetAddProductQuantity(2'000'000);
        QCOMPARE(state().addProductQuantity(), 1'000'000);
        inventory().onAddProductQuantityIncrement();
        QCOMPARE(state().addProductQuantity(), 1'000'000);
        QSignalSpy added(&inventory(), &InventoryController::productAdded);
        inventory().onAddProductEvent(u"Rowing machine"_s, u"1000000"_s);
        QVERIFY(added.wait(10000));
        const InventoryProduct most = state().products().last();
        QCOMPARE(most.price, 1'000'000.0);
        QCOMPARE(most.quantity, 1'000'000);
        QCOMPARE(stored(most.id), most);

        // Beyond the most, nothing is sent: the flag never turns on and the store keeps the
        // product as it was.
        inventory().onSelectProductEvent(most.id);
        QSignalSpy updating(&state(), &InventoryState::isUpdatingChanged);
        inventory().onEditProductEvent(most.name, u"1000000.01"_s, 1'000'000);
        inventory().onEditProductEvent(most.name, u"999999.99"_s, 1'000'001);
        inventory().onEditProductEvent(most.name, u"999999.99"_s, -1);
        QCOMPARE(updating.count(), 0);
        QCOMPARE(stored(most.id), most);

        // The price to the cent below the most and a stock counted down are stored.
        QSignalSpy updated(&inventory(), &InventoryController::productUpdated);
        inventory().onEditProductEvent(most.name, u"999999.99"_s, 999'999);
        QVERIFY(updated.wait(10000));
        InventoryProduct edited = most;
        edited.price = 999'999.99;
        edited.quantity = 999'999;
        QCOMPARE(stored(most.id), edited);

        // A client that sends more, past the forms, is refused by the store: nothing changes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"\"invalid-argument\""_s));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Failed to update inventory product"_s));
        QVERIFY(!QCoro::waitFor(
            inventory().editProduct(edited, std::nullopt, 1e20, std::nullopt, std::nullopt)));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Failed to update inventory product"_s));
        QVERIFY(!QCoro::waitFor(inventory().editProduct(
            edited, std::nullopt, std::nullopt, std::numeric_limits<qint64>::min(), std::nullopt)));
        QCOMPARE(stored(most.id), edited);
        QVERIFY(m_app.services().deleteDocument(productPath(most.id)));
    }

    void removeProduct() {
        const InventoryProduct gel =
            state().products().at(indexOf(state().products(), u"prod-0007"_s));
        const int low = state().lowStockCount();
        inventory().onSelectProductEvent(gel.id);
        QSignalSpy removed(&inventory(), &InventoryController::productRemoved);
        QVERIFY(QCoro::waitFor(inventory().removeProduct(gel)));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(indexOf(state().products(), gel.id), -1);
        QVERIFY(!state().hasSelectedProduct());
        QCOMPARE(state().lowStockCount(), low - 1);
        QVERIFY(!stored(gel.id));
        QVERIFY(m_app.services().writeDocument(productPath(gel.id), gel.toJson()));
    }

    // Another showing reads the store again and starts afresh; so does another gym.
    void readsAgain() {
        inventory().onSelectProductEvent(u"prod-0001"_s);
        inventory().onAddProductQuantityIncrement();
        InventoryProduct added = state().products().first();
        added.id = u"from-another-desk"_s;
        QVERIFY(m_app.services().writeDocument(productPath(added.id), added.toJson()));
        inventory().onPageShownEvent();
        QVERIFY(!state().hasSelectedProduct());
        QCOMPARE(state().addProductQuantity(), 0);
        QVERIFY(loaded());
        QVERIFY(indexOf(state().products(), added.id) >= 0);
        QVERIFY(m_app.services().deleteDocument(productPath(added.id)));

        QVERIFY(followGym(u"Tavrix Studio Nord"_s));
        QTRY_VERIFY(!state().isLoading());
        QVERIFY(state().products().isEmpty());
        QCOMPARE(state().lowStockCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestInventoryController)
#include "tst_inventory_controller.moc"
