#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

#include "../inventory/inventory_test_data.h"
#include "core/dependency_injection/controller_registry.h"
#include "features/inventory/presentation/inventory_controller.h"
#include "features/point_of_sale/presentation/point_of_sale_controller.h"
#include "features/profile/presentation/profile_controller.h"
#include "local_services_fixture.h"
#include "running_application.h"
#include "temporary_home.h"
#include "test_time.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

using namespace InventoryTestData;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();

// The month the application counts a sale made now in.
QString monthPath() {
    const QDate today = QDate::currentDate();
    return u"gyms/%1/product_sales_statistics/%2_%3"_s.arg(demoGym)
        .arg(today.month())
        .arg(today.year());
}

// A number of a plain document, which writes a whole real as {"$double": n}.
double numberOf(const QJsonValue &value) {
    return value.isObject() ? value.toObject().value(u"$double"_s).toDouble() : value.toDouble();
}

// The value of a text shown inside an item of that name.
QString shownValue(QQuickWindow *window, const QString &objectName) {
    QQuickItem *item = shownItem(window, objectName);
    return item ? shownTextsIn(window, item).join(u" | "_s) : QString();
}

// The child of a kit stepper that is its minus ("-") or plus ("+") button.
QQuickItem *stepperButton(QQuickItem *stepper, const QString &label) {
    if (!stepper)
        return nullptr;
    for (auto *child : stepper->childItems()) {
        if (child->property("label").toString() == label)
            return child;
    }
    return nullptr;
}

} // namespace

/// The inventory page and the point of sale through the real root view against the local
/// services, driven with the mouse and the keyboard at 1280 × 720: a product added, edited and
/// removed with the store and the figures following; at the desk a search, a plan and a product
/// in the cart up to the stock, a cash sale with its documents, counters, stock and receipt
/// file, and a sale paid otherwise without a receipt.
class TestInventoryAndSaleViews : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<RunningApplication> m_app;
    QQuickItem *m_root = nullptr;
    QString m_receipts;

    QQuickWindow *window() const { return m_app->qml().window(); }

    QJsonObject stored(const QString &path) {
        return m_app->services().plainDocument(path).value_or(QJsonObject{});
    }

    QStringList receipts() const {
        return QDir(m_receipts).entryList({u"bon_*.txt"_s}, QDir::Files, QDir::Name);
    }

    /// The warning of a stored sale whose receipt waits for its folder, by language.
    static QHash<QString, QString> receiptWaitsWarning() {
        return {
            {u"en"_s, u"The sale is stored. Its receipt is kept and goes to the cash register by "
                      "itself once the receipt folder takes it, so do not ring the sale up by "
                      "hand."_s},
            {u"hu"_s, u"Az eladás el van mentve. A nyugtája megmarad, és magától a pénztárgéphez "
                      "kerül, amint a nyugták mappája fogadja, ezért ne üsd be kézzel a "
                      "pénztárgépbe."_s},
            {u"ro"_s, u"Vânzarea a fost salvată. Bonul ei este păstrat și ajunge singur la casa de "
                      "marcat imediat ce folderul bonurilor îl primește, așa că nu înregistra "
                      "manual vânzarea în casa de marcat."_s},
        };
    }

    /// The lasting notice of the point of sale while `count` receipts wait, by language.
    static QString receiptsWaitingNotice(const QString &language, int count) {
        const QHash<QString, QString> texts{
            {u"en"_s, u"Receipts waiting for the cash register: %1. They go to it by themselves as "
                      "soon as the receipt folder takes them, so do not ring those sales up by "
                      "hand."_s},
            {u"hu"_s, u"A pénztárgépre váró nyugták: %1. Maguktól a pénztárgéphez kerülnek, amint "
                      "a nyugták mappája fogadja őket, ezért ne üsd be kézzel ezeket az "
                      "eladásokat."_s},
            {u"ro"_s, u"Bonuri care așteaptă casa de marcat: %1. Ajung singure la casa de marcat "
                      "imediat ce folderul bonurilor le primește, așa că nu înregistra manual "
                      "aceste vânzări."_s},
        };
        return texts.value(language).arg(count);
    }

    /// The receipt files in `folder`, by name.
    static QStringList receiptsIn(const QString &folder) {
        return QDir(folder).entryList({u"bon_*.txt"_s}, QDir::Files, QDir::Name);
    }

    /// The receipts waiting beside `folder`, by path.
    static QStringList waitingBeside(const QString &folder) {
        QStringList waiting;
        QDirIterator it(folder + u".partial"_s, {u"bon_*.txt"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            waiting.append(it.next());
        return waiting;
    }

    static QStringList namesOf(const QStringList &paths) {
        QStringList names;
        for (const QString &path : paths)
            names.append(QFileInfo(path).fileName());
        return names;
    }

    /// Makes `path` a file, as when the receipt folder was replaced by one, or a folder again.
    static bool makeFile(const QString &path) {
        QDir(path).removeRecursively();
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }
    static bool makeFolder(const QString &path) {
        QFile::remove(path);
        return QDir().mkpath(path);
    }

    /// The point of sale on screen with its catalogue read.
    bool openPointOfSale() {
        if (!shownItem(window(), u"PointOfSalePage"_s) &&
            !openDashboardPage(window(), 5, u"PointOfSalePage"_s))
            return false;
        return QTest::qWaitFor([this] { return showCard(u"Student"_s); },
                               tavrix::test::scaledMs(10000));
    }

    /// Sells the Student plan as a person does: its card, then `payment` ("payCash", "payCard").
    bool sellStudent(const QString &payment) {
        if (!openPointOfSale() || !click(window(), shownItem(window(), u"posCard:Student"_s)) ||
            !QTest::qWaitFor([this] { return shownItem(window(), u"cartLine:Student"_s); },
                             tavrix::test::scaledMs(5000)) ||
            !click(window(), shownItem(window(), payment)))
            return false;
        return QTest::qWaitFor([this] { return shownItem(window(), u"emptyCartView"_s); },
                               tavrix::test::scaledMs(10000));
    }

    /// Closes the application as a person does and starts it again, signed in.
    bool restart() {
        m_app->stop();
        return startAgain();
    }
    /// Starts the closed application again, signed in: the session is kept, or the sign-in asked
    /// for again.
    bool startAgain() {
        if (!startShown(*m_app))
            return false;
        if (!QTest::qWaitFor(
                [this] {
                    return shownItem(window(), u"menuEntry1"_s) ||
                           shownItem(window(), u"authenticationView"_s);
                },
                tavrix::test::scaledMs(20000)))
            return false;
        return !shownItem(window(), u"authenticationView"_s) || signInOnStart(window());
    }

    // Types into the number field of a kit stepper: a click into it, all selected, the digits.
    bool typeIntoStepper(QQuickItem *stepper, const QString &digits) {
        if (!stepper || !click(window(), stepper))
            return false;
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window(), Qt::Key_Delete);
        for (const QChar digit : digits)
            QTest::keyClick(window(), digit.toLatin1());
        return true;
    }

    // Turns the mouse wheel over `area` until an item of that name is shown, as a person scrolls
    // down a grid to a card.
    bool scrollUntilShown(QQuickItem *area, const QString &objectName) {
        return area && wheelToItem(window(), area, [&objectName](QQuickItem *item) {
                           return item->objectName() == objectName;
                       }) != nullptr;
    }

    bool showCard(const QString &name) {
        return scrollUntilShown(shownItem(window(), u"posGrid"_s), u"posCard:"_s + name);
    }

private Q_SLOTS:
    void initTestCase() {
        m_home = std::make_unique<TemporaryHome>();
        m_receipts = m_home->filePath(u"Bonuri"_s);
        qputenv("TAVRIX_RECEIPT_FOLDER", m_receipts.toUtf8());
        m_app = std::make_unique<RunningApplication>();
        QVERIFY2(m_app->services().isValid(), qPrintable(m_app->services().errorString()));
        m_root = startSignedIn(*m_app);
        QVERIFY2(m_root, qPrintable(m_app->qml().warningText()));
    }

    void cleanup() {
        // A check failed while the application was closed: started again on the point of sale,
        // as the functions that follow expect it.
        if (!m_app->isRunning()) {
            QVERIFY(startAgain());
            QVERIFY(openPointOfSale());
            return;
        }
        QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
    }

    void cleanupTestCase() {
        m_app->stop();
        m_app.reset();
        m_home.reset();
        qunsetenv("TAVRIX_RECEIPT_FOLDER");
    }

    void inventoryAddEditRemove() {
        QVERIFY(openDashboardPage(window(), 4, u"InventoryPage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"inventoryCard:Shaker"_s), 10000);
        // Ten products, four of them below 10 in stock.
        QCOMPARE(shownValue(window(), u"totalProductsCard"_s), u"TOTAL PRODUCTS | 10"_s);
        QCOMPARE(shownValue(window(), u"lowStockCard"_s), u"LOW STOCK | 4"_s);
        QVERIFY(shownItem(window(), u"addProductForm"_s));

        QVERIFY(typeInto(window(), shownItem(window(), u"addProductName"_s), u"Chalk"_s));
        // A price with a comma is refused by the form and stores nothing.
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductPrice"_s), u"12,5"_s));
        QVERIFY(click(window(), shownItem(window(), u"addProductButton"_s)));
        QTRY_VERIFY(
            shownText(window(), u"You should follow these examples-> 100 RON or 25.5 RON"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductPrice"_s), u"12.5"_s));
        QTRY_VERIFY(
            !shownText(window(), u"You should follow these examples-> 100 RON or 25.5 RON"_s));
        auto *stepper = shownItem(window(), u"addProductQuantity"_s);
        QVERIFY(click(window(), stepperButton(stepper, u"+"_s)));
        QVERIFY(click(window(), stepperButton(stepper, u"+"_s)));
        QTRY_COMPARE(stepper->property("text").toString(), u"2"_s);
        QVERIFY(screenshot(window(), u"inventory-add-form"_s));
        QVERIFY(click(window(), shownItem(window(), u"addProductButton"_s)));

        QTRY_COMPARE_WITH_TIMEOUT(shownValue(window(), u"totalProductsCard"_s),
                                  u"TOTAL PRODUCTS | 11"_s, 10000);
        QVERIFY(
            scrollUntilShown(shownItem(window(), u"inventoryGrid"_s), u"inventoryCard:Chalk"_s));
        const auto &products = controllerRegistry().find<InventoryController>().state()->products();
        const InventoryProduct added = products.last();
        QCOMPARE(added.name, u"Chalk"_s);
        QJsonObject document = stored(productPath(added.id));
        QCOMPARE(document.value(u"name"_s).toString(), u"Chalk"_s);
        QCOMPARE(numberOf(document.value(u"price"_s)), 12.5);
        QCOMPARE(document.value(u"quantity"_s).toInteger(), 2);
        QCOMPARE(document.value(u"vatGroup"_s).toInteger(), 5);
        QCOMPARE(document.value(u"currency"_s).toString(), u"RON"_s);
        QCOMPARE(shownValue(window(), u"lowStockCard"_s), u"LOW STOCK | 5"_s);
        // The add form is blank again.
        QTRY_COMPARE(shownProperty(window(), u"addProductName"_s, "text").toString(), QString());
        QCOMPARE(stepper->property("text").toString(), u"0"_s);

        // Edit: a new price and a stock of 20, which is no longer low.
        QVERIFY(click(window(), shownItem(window(), u"inventoryCard:Chalk"_s)));
        QTRY_VERIFY(shownItem(window(), u"editProductForm"_s));
        QCOMPARE(shownProperty(window(), u"editProductPrice"_s, "text").toString(), u"12.5"_s);
        QVERIFY(typeInto(window(), shownItem(window(), u"editProductPrice"_s), u"14"_s));
        QVERIFY(wheelIntoView(window(), anyItem(window(), u"editProductQuantity"_s)));
        QVERIFY(typeIntoStepper(shownItem(window(), u"editProductQuantity"_s), u"20"_s));
        QVERIFY(screenshot(window(), u"inventory-edit-form"_s));
        QVERIFY(click(window(), shownItem(window(), u"updateProductButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"addProductForm"_s), 10000);
        document = stored(productPath(added.id));
        QCOMPARE(numberOf(document.value(u"price"_s)), 14.0);
        QCOMPARE(document.value(u"quantity"_s).toInteger(), 20);
        QCOMPARE(document.value(u"name"_s).toString(), u"Chalk"_s);
        QCOMPARE(shownValue(window(), u"lowStockCard"_s), u"LOW STOCK | 4"_s);

        // Removal, after the question.
        QVERIFY(click(window(), shownItem(window(), u"inventoryCard:Chalk"_s)));
        QTRY_VERIFY(shownItem(window(), u"editProductForm"_s));
        QVERIFY(click(window(), shownItem(window(), u"removeProductButton"_s)));
        QTRY_VERIFY(shownText(window(), u"Are you sure you want to delete this product?"_s));
        QVERIFY(screenshot(window(), u"inventory-remove-dialog"_s));
        QQuickItem *confirm = nullptr;
        for (auto *item : allItems(window())) {
            if (isShown(window(), item) && item->property("text").toString() == u"Remove"_s)
                confirm = item; // the dialog's, last in the scene
        }
        QVERIFY(click(window(), confirm));
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(window(), u"inventoryCard:Chalk"_s), 10000);
        QTRY_VERIFY(!shownText(window(), u"Are you sure you want to delete this product?"_s));
        QVERIFY(!m_app->services().plainDocument(productPath(added.id)));
        QVERIFY(shownItem(window(), u"addProductForm"_s));
        QCOMPARE(shownValue(window(), u"totalProductsCard"_s), u"TOTAL PRODUCTS | 10"_s);
    }

    // A return to the inventory starts as its first showing did: nothing selected and the add
    // form blank, whatever was typed into it before.
    void inventoryReturnStartsBlank() {
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductName"_s), u"Half typed"_s));
        QVERIFY(click(window(), shownItem(window(), u"menuEntry0"_s)));
        QTRY_VERIFY(!shownItem(window(), u"InventoryPage"_s));
        QVERIFY(openDashboardPage(window(), 4, u"InventoryPage"_s));
        QTRY_VERIFY(shownItem(window(), u"addProductForm"_s));
        QTRY_COMPARE(shownProperty(window(), u"addProductName"_s, "text").toString(), QString());

        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"inventoryCard:Shaker"_s), 10000);
        QVERIFY(click(window(), shownItem(window(), u"inventoryCard:Shaker"_s)));
        QTRY_VERIFY(shownItem(window(), u"editProductForm"_s));
        QVERIFY(click(window(), shownItem(window(), u"menuEntry0"_s)));
        QTRY_VERIFY(!shownItem(window(), u"InventoryPage"_s));
        QVERIFY(openDashboardPage(window(), 4, u"InventoryPage"_s));
        QTRY_VERIFY(shownItem(window(), u"addProductForm"_s));
        QVERIFY(!shownItem(window(), u"editProductForm"_s));
    }

    void inventoryCountRefusedAfterAnotherDesksSale_data() {
        addWindowSizeRows({{1280, 720}, {1100, 650}, {1024, 650}});
    }

    // A typed stock is a count: the edit form shows 26; another desk sells 3; staff type the 23
    // they counted and a new name, and press "Update": nothing is stored, the form keeps the
    // name typed, shows 23 and says why, whole and in view beside "Update", the stock they typed
    // still in view. "Update" again, where it stood, stores the count and the name.
    void inventoryCountRefusedAfterAnotherDesksSale() {
        QFETCH(QSize, size);
        QVERIFY(resizeWindow(window(), size));
        auto restoreSize = qScopeGuard([this] { resizeWindow(window(), 1280, 720); });
        const QString id = u"counted-at-desk-%1"_s.arg(size.width());
        const QString path = productPath(id);
        const QString cardName = u"Counted bar %1"_s.arg(size.width());
        const auto stored = [this, &path](const QString &field) {
            return m_app->services().plainDocument(path).value_or(QJsonObject{}).value(field);
        };
        const QJsonObject product{{u"id"_s, id},   {u"name"_s, cardName}, {u"currency"_s, u"RON"_s},
                                  {u"price"_s, 5}, {u"quantity"_s, 26},   {u"vatGroup"_s, 5}};
        QVERIFY(openDashboardPage(window(), 4, u"InventoryPage"_s));
        QVERIFY(m_app->services().writeDocument(path, product));
        auto removeProduct = qScopeGuard([this, &path] { m_app->services().deleteDocument(path); });
        // Shown again, the page reads the product.
        QVERIFY(click(window(), shownItem(window(), u"menuEntry0"_s)));
        QTRY_VERIFY(!shownItem(window(), u"InventoryPage"_s));
        QVERIFY(openDashboardPage(window(), 4, u"InventoryPage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(scrollUntilShown(shownItem(window(), u"inventoryGrid"_s),
                                                  u"inventoryCard:"_s + cardName),
                                 10000);
        QVERIFY(click(window(), shownItem(window(), u"inventoryCard:"_s + cardName)));
        QTRY_VERIFY(shownItem(window(), u"editProductForm"_s));
        auto *stepper = shownItem(window(), u"editProductQuantity"_s);
        QTRY_COMPARE(stepper->property("text").toString(), u"26"_s);

        QJsonObject sold = product;
        sold.insert(u"quantity"_s, 23);
        QVERIFY(m_app->services().writeDocument(path, sold));

        QVERIFY(wheelIntoView(window(), anyItem(window(), u"editProductName"_s)));
        QVERIFY(typeInto(window(), shownItem(window(), u"editProductName"_s), cardName + u" XL"_s));
        QVERIFY(wheelIntoView(window(), stepper));
        QVERIFY(typeIntoStepper(stepper, u"23"_s));
        QVERIFY(wheelToItemNamed(window(), u"updateProductButton"_s));
        QVERIFY(isWhollyShown(window(), stepper));
        QQuickItem *update = shownItem(window(), u"updateProductButton"_s);
        const QRectF updateBefore = sceneRectOf(update);
        QVERIFY(click(window(), update));
        const QString message =
            u"The stock changed at another desk: it is now 23. Check the count and save again."_s;
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), message), 10000);
        QVERIFY(waitForIdlePages(window()));
        QVERIFY(shownItem(window(), u"editProductForm"_s));
        QCOMPARE(stepper->property("text").toString(), u"23"_s);
        QCOMPARE(shownProperty(window(), u"editProductName"_s, "text").toString(),
                 cardName + u" XL"_s);
        QCOMPARE(stored(u"quantity"_s).toInteger(), 23);
        QCOMPARE(stored(u"name"_s).toString(), cardName);
        QVERIFY(screenshot(
            window(), u"inventory-stock-changed-%1x%2"_s.arg(size.width()).arg(size.height())));

        // What a person sees without touching the wheel: the message whole, next to "Update",
        // which is in view, and the stock they typed, where it was.
        QQuickItem *said = shownText(window(), message);
        QVERIFY2(isWhollyShown(window(), said),
                 qPrintable(u"the message shows %1 of its %2 px"_s
                                .arg(visibleRect(window(), said).height())
                                .arg(said->height())));
        update = shownItem(window(), u"updateProductButton"_s);
        QVERIFY(isWhollyShown(window(), update));
        const QRectF nextTo = sceneRectOf(update).adjusted(0, -80, 0, 80);
        QVERIFY2(nextTo.intersects(sceneRectOf(said)), "the message stands away from Update");
        QVERIFY(isWhollyShown(window(), stepper));
        QVERIFY2(std::abs(sceneRectOf(update).top() - updateBefore.top()) < 80,
                 "Update has moved away from under the pointer");

        QVERIFY(click(window(), update));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"addProductForm"_s), 10000);
        QVERIFY(!shownText(window(), message));
        QCOMPARE(stored(u"quantity"_s).toInteger(), 23);
        QCOMPARE(stored(u"name"_s).toString(), cardName + u" XL"_s);
    }

    void pointOfSaleCashAndOther() {
        QVERIFY(openDashboardPage(window(), 5, u"PointOfSalePage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"posCard:Student"_s), 10000);
        QVERIFY(shownItem(window(), u"emptyCartView"_s));
        QVERIFY(shownText(window(), u"Cart is empty"_s));
        QVERIFY(screenshot(window(), u"pos-empty-cart"_s));

        // The search looks at the name alone, in any case.
        QVERIFY(typeInto(window(), shownItem(window(), u"posSearchField"_s), u"HAK"_s));
        QTRY_VERIFY(!shownItem(window(), u"posCard:Protein bar"_s));
        QVERIFY(shownItem(window(), u"posCard:Shaker"_s));
        QCOMPARE(shownItem(window(), u"posGrid"_s)->property("count").toInt(), 1);
        QVERIFY(typeInto(window(), shownItem(window(), u"posSearchField"_s), u"nothing like it"_s));
        QTRY_VERIFY(shownItem(window(), u"posGridEmptyText"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"posSearchField"_s), QString()));
        QTRY_VERIFY(shownItem(window(), u"posCard:Student"_s));

        // A plan priced "150,50 RON" and the shaker, of which 3 are in stock.
        QVERIFY(click(window(), shownItem(window(), u"posCard:Student"_s)));
        QVERIFY(showCard(u"Shaker"_s));
        for (int i = 0; i < 4; ++i)
            QVERIFY(click(window(), shownItem(window(), u"posCard:Shaker"_s)));
        QTRY_VERIFY(shownItem(window(), u"cartLine:Shaker"_s));
        auto *shaker = shownItem(window(), u"cartLine:Shaker"_s);
        QTRY_COMPARE(shownItemIn(window(), shaker, u"lineQuantity"_s)->property("text").toString(),
                     u"3"_s);
        QVERIFY(!shownItemIn(window(), shaker, u"incrementLine"_s)->isEnabled());
        QCOMPARE(shownItemIn(window(), shaker, u"lineTotal"_s)->property("text").toString(),
                 u"75.0 RON"_s);
        auto *student = shownItem(window(), u"cartLine:Student"_s);
        QVERIFY(shownItemIn(window(), student, u"incrementLine"_s)->isEnabled());
        QVERIFY(!shownItemIn(window(), student, u"decrementLine"_s)->isEnabled());
        QCOMPARE(shownValue(window(), u"cartBadge"_s), u"2"_s);
        QCOMPARE(shownProperty(window(), u"cartTotal"_s, "text").toString(), u"225.5 RON"_s);
        QVERIFY(screenshot(window(), u"pos-full-cart"_s));

        const QJsonObject monthBefore = stored(monthPath());
        QVERIFY(receipts().isEmpty());
        QVERIFY(click(window(), shownItem(window(), u"payCash"_s)));
        // The sale runs: its button shows progress and none of the three takes a tap.
        auto &sale = *controllerRegistry().find<PointOfSaleController>().state();
        QVERIFY(sale.isCashSellLoading());
        QVERIFY(!shownItem(window(), u"payCard"_s)->isEnabled());
        QVERIFY(screenshot(window(), u"pos-sale-running"_s));

        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"emptyCartView"_s), 10000);
        QTRY_VERIFY(!sale.isAnySellLoading());
        QTRY_COMPARE(receipts().size(), 1);
        const QString receipt = receipts().constFirst();
        const QString saleId = receipt.section(u'_', 1, 1);
        QFile file(QDir(m_receipts).filePath(receipt));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("S^Student^15050^1000^buc^1^1\r\n"
                                            "S^Shaker^2500^3000^buc^5^1\r\n"
                                            "P^1^22550"));

        const QJsonObject saleDocument = stored(monthPath() + u"/statistics/"_s + saleId);
        QCOMPARE(saleDocument.value(u"paymentType"_s).toString(), u"cash"_s);
        QCOMPARE(numberOf(saleDocument.value(u"total"_s)), 225.5);
        QCOMPARE(saleDocument.value(u"currency"_s).toString(), u"RON"_s);
        QCOMPARE(saleDocument.value(u"soldByAdminId"_s).toString(),
                 LocalServicesFixture::demoAdminUid());
        QCOMPARE(saleDocument.value(u"items"_s).toArray().size(), 2);
        const QJsonObject month = stored(monthPath());
        const auto grew = [&](const QString &field) {
            return numberOf(month.value(field)) - numberOf(monthBefore.value(field));
        };
        QCOMPARE(grew(u"noOfSales"_s), 1.0);
        QCOMPARE(grew(u"grossSales"_s), 225.5);
        QCOMPARE(grew(u"cashSales"_s), 225.5);
        QCOMPARE(grew(u"cardSales"_s), 0.0);
        QCOMPARE(grew(u"otherSales"_s), 0.0);

        // The stock is lowered in the store and on the card.
        QCOMPARE(stored(productPath(u"prod-0004"_s)).value(u"quantity"_s).toInteger(), 0);
        QTRY_VERIFY(
            shownTextsIn(window(), shownItem(window(), u"posCard:Shaker"_s)).contains(u"0"_s));

        // Paid otherwise: stored and counted, no receipt.
        QVERIFY(showCard(u"Protein bar"_s));
        QVERIFY(click(window(), shownItem(window(), u"posCard:Protein bar"_s)));
        QTRY_VERIFY(shownItem(window(), u"cartLine:Protein bar"_s));
        QVERIFY(click(window(), shownItem(window(), u"payOther"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"emptyCartView"_s), 10000);
        QTRY_COMPARE(numberOf(stored(monthPath()).value(u"otherSales"_s)) -
                         numberOf(monthBefore.value(u"otherSales"_s)),
                     9.5);
        QCOMPARE(stored(productPath(u"prod-0001"_s)).value(u"quantity"_s).toInteger(), 33);
        QCOMPARE(receipts().size(), 1);
    }

    // With no receipt folder set, the receipt goes to "Tavrix Admin/Bonuri" in the documents
    // folder. A receipt that is written beside a folder it cannot be filed into gives the
    // warning toast, the sale still stored; a receipt that cannot be written at all stops the
    // sale before it is stored, with the error toast, and the cart stays.
    void receiptFolderByDefaultAndItsWarning() {
        qunsetenv("TAVRIX_RECEIPT_FOLDER");
        const auto restore = qScopeGuard([this] {
            qputenv("TAVRIX_RECEIPT_FOLDER", m_receipts.toUtf8());
            (void)switchLanguage(u"en"_s);
            (void)resizeWindow(window(), 1280, 720);
        });
        const QDir folder(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath(u"Tavrix Admin/Bonuri"_s));
        if (!shownItem(window(), u"PointOfSalePage"_s))
            QVERIFY(openDashboardPage(window(), 5, u"PointOfSalePage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(showCard(u"Student"_s), 10000);
        QVERIFY(click(window(), shownItem(window(), u"posCard:Student"_s)));
        QTRY_VERIFY(shownItem(window(), u"cartLine:Student"_s));
        QVERIFY(click(window(), shownItem(window(), u"payCard"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"emptyCartView"_s), 10000);
        QTRY_COMPARE(folder.entryList({u"bon_*.txt"_s}, QDir::Files).size(), 1);
        QFile file(folder.filePath(folder.entryList({u"bon_*.txt"_s}, QDir::Files).constFirst()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("S^Student^15050^1000^buc^1^1\r\nP^2^15050"));

        // The receipt folder is a file: the receipt waits beside it.
        QFile blocking(m_home->filePath(u"blocking"_s));
        QVERIFY(blocking.open(QIODevice::WriteOnly));
        blocking.close();
        const auto mended = qScopeGuard([this, &blocking] {
            blocking.remove();
            QDir(m_home->filePath(u"blocking.partial"_s)).removeRecursively();
        });
        qputenv("TAVRIX_RECEIPT_FOLDER", blocking.fileName().toUtf8());
        const QString warning = receiptWaitsWarning().value(u"en"_s);
        QVERIFY(!shownText(window(), warning));
        QVERIFY(click(window(), shownItem(window(), u"posCard:Student"_s)));
        QTRY_VERIFY(shownItem(window(), u"cartLine:Student"_s));
        QVERIFY(click(window(), shownItem(window(), u"payCash"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), warning), 10000);
        QVERIFY(shownItem(window(), u"emptyCartView"_s));
        // Taken once the toast has faded in, before it goes.
        QTRY_VERIFY(shownItem(window(), u"toast"_s) &&
                    shownItem(window(), u"toast"_s)->opacity() == 1.0);
        QVERIFY(screenshot(window(), u"pos-receipt-not-written"_s, false));

        // Nothing can be written beside the folder either (its parent is a file): each press is
        // refused before the sale is stored, in each language and size.
        QFile blocker(m_home->filePath(u"blocked"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("TAVRIX_RECEIPT_FOLDER", m_home->filePath(u"blocked/Bonuri"_s).toUtf8());
        const QJsonObject monthBefore = stored(monthPath());
        const QHash<QString, QString> refusals{
            {u"en"_s, u"The receipt could not be written, so the sale was not stored. Check the "
                      "receipt folder and press the payment button again."_s},
            {u"hu"_s, u"A nyugtát nem sikerült megírni, ezért az eladás nem lett elmentve. "
                      "Ellenőrizd a nyugták mappáját, és nyomd meg újra a fizetés gombját."_s},
            {u"ro"_s, u"Bonul nu a putut fi scris, așa că vânzarea nu a fost salvată. Verifică "
                      "folderul bonurilor și apasă din nou butonul de plată."_s},
        };
        QVERIFY(click(window(), shownItem(window(), u"posCard:Student"_s)));
        QTRY_VERIFY(shownItem(window(), u"cartLine:Student"_s));
        // One language after another, so that each toast is a new one.
        const QList<std::pair<QString, QSize>> looks{
            {u"en"_s, {1280, 720}}, {u"hu"_s, {1100, 650}}, {u"ro"_s, {1280, 720}},
            {u"en"_s, {1100, 650}}, {u"hu"_s, {1280, 720}}, {u"ro"_s, {1100, 650}}};
        for (const auto &[language, size] : looks) {
            QVERIFY(switchLanguage(language));
            QVERIFY(resizeWindow(window(), size));
            QVERIFY(click(window(), shownItem(window(), u"payCash"_s)));
            QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), refusals.value(language)), 10000);
            QTRY_VERIFY(shownItem(window(), u"toast"_s) &&
                        shownItem(window(), u"toast"_s)->opacity() == 1.0);
            QVERIFY(shownItem(window(), u"cartLine:Student"_s));
            QVERIFY(screenshot(window(),
                               u"pos-receipt-not-prepared-%1-%2"_s.arg(language).arg(size.width()),
                               false));
        }
        QCOMPARE(stored(monthPath()), monthBefore);
        QVERIFY(click(window(), shownItem(window(), u"removeLine"_s)));
        QTRY_VERIFY(shownItem(window(), u"emptyCartView"_s));
    }

    // The receipt folder was replaced by a file: each cash sale is stored and staff are told, in
    // their language, that its receipt is kept and goes to the cash register by itself, not to
    // ring it by hand. Once the folder is back, the waiting receipts are filed before the next
    // sale, or, with no sale made, by the program itself a moment later; each sale has one.
    void aWaitingReceiptGoesToTheRegisterByItself() {
        const QString folder = m_home->filePath(u"Bonuri-replaced"_s);
        qputenv("TAVRIX_RECEIPT_FOLDER", folder.toUtf8());
        const auto restore = qScopeGuard([this, &folder] {
            qputenv("TAVRIX_RECEIPT_FOLDER", m_receipts.toUtf8());
            (void)switchLanguage(u"en"_s);
            QFile::remove(folder);
            QDir(folder).removeRecursively();
            QDir(folder + u".partial"_s).removeRecursively();
        });
        QVERIFY(makeFile(folder));
        int sales = 0;
        for (const QString &language : {u"en"_s, u"hu"_s, u"ro"_s}) {
            QVERIFY(switchLanguage(language));
            QVERIFY(sellStudent(u"payCash"_s));
            ++sales;
            QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), receiptWaitsWarning().value(language)),
                                     10000);
            QTRY_VERIFY(shownItem(window(), u"toast"_s) &&
                        shownItem(window(), u"toast"_s)->opacity() == 1.0);
            // Counted on the page as well, while the toast shows.
            QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), receiptsWaitingNotice(language, sales)),
                                     10000);
            QVERIFY(screenshot(window(), u"pos-receipt-waits-"_s + language, false));
        }
        QCOMPARE(waitingBeside(folder).size(), 3);
        // The toast goes; the notice stays as long as the receipts wait.
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(window(), u"toast"_s), 20000);
        QVERIFY(shownText(window(), receiptsWaitingNotice(u"ro"_s, 3)));
        QVERIFY(screenshot(window(), u"pos-receipts-waiting"_s, false));

        // The folder is back and the next sale is made at once: the three go first.
        QVERIFY(switchLanguage(u"en"_s));
        QVERIFY(makeFolder(folder));
        QVERIFY(sellStudent(u"payCash"_s));
        QCOMPARE(receiptsIn(folder).size(), 4);
        QVERIFY2(waitingBeside(folder).isEmpty(), qPrintable(waitingBeside(folder).join(u", "_s)));
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(window(), u"posWaitingReceipts"_s), 10000);

        // Replaced again: a card sale's receipt waits, and with no sale after it, goes to the
        // folder by itself once the folder is back.
        QStringList filed = receiptsIn(folder);
        QVERIFY(makeFile(folder));
        QVERIFY(sellStudent(u"payCard"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), receiptWaitsWarning().value(u"en"_s)), 10000);
        QCOMPARE(waitingBeside(folder).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), receiptsWaitingNotice(u"en"_s, 1)), 10000);
        QVERIFY(makeFolder(folder));
        QTRY_COMPARE_WITH_TIMEOUT(receiptsIn(folder).size(), 1, 30000);
        QVERIFY(waitingBeside(folder).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(window(), u"posWaitingReceipts"_s), 10000);
        filed += receiptsIn(folder);
        // One receipt for each of the five sales, each a stored one.
        QSet<QString> saleIds;
        for (const QString &name : std::as_const(filed)) {
            const QString saleId = name.section(u'_', 1, 1);
            saleIds.insert(saleId);
            QVERIFY2(!stored(monthPath() + u"/statistics/"_s + saleId).isEmpty(), qPrintable(name));
        }
        QCOMPARE(saleIds.size(), 5);
    }

    // A card sale made while the receipt-folder setting named a file: its receipt waits beside
    // that file. The setting is mended and the program started again, twice: each start tells
    // staff where the receipt waits. Once the folder its sale was made for is a folder again,
    // the receipt goes there by itself, once, and nothing is left beside it.
    void aReceiptOfAFolderSetEarlierAfterRestarts() {
        const QString earlier = m_home->filePath(u"Bonuri-as-file"_s);
        const auto restore = qScopeGuard([this, &earlier] {
            qputenv("TAVRIX_RECEIPT_FOLDER", m_receipts.toUtf8());
            QFile::remove(earlier);
            QDir(earlier).removeRecursively();
            QDir(earlier + u".partial"_s).removeRecursively();
        });
        QVERIFY(makeFile(earlier));
        qputenv("TAVRIX_RECEIPT_FOLDER", earlier.toUtf8());
        QVERIFY(sellStudent(u"payCard"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), receiptWaitsWarning().value(u"en"_s)), 10000);
        const QStringList waiting = waitingBeside(earlier);
        QCOMPARE(waiting.size(), 1);
        const QString saleId = QFileInfo(waiting.constFirst()).fileName().section(u'_', 1, 1);
        const QStringList before = receipts();

        qputenv("TAVRIX_RECEIPT_FOLDER", m_receipts.toUtf8());
        const QString told =
            u"Receipts of stored sales wait in %1 until the receipt folder they were made for "
            "takes them again. They then go to the cash register by themselves, so do not ring "
            "those sales up by hand."_s.arg(QDir::toNativeSeparators(earlier + u".partial"_s));
        for (int start = 0; start < 2; ++start) {
            QVERIFY(restart());
            QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), told), 20000);
            if (start == 0)
                QVERIFY(screenshot(window(), u"receipts-wait-elsewhere"_s, false));
            // The point of sale counts it too, for as long as it waits.
            QVERIFY(openPointOfSale());
            QTRY_VERIFY_WITH_TIMEOUT(shownText(window(), receiptsWaitingNotice(u"en"_s, 1)), 10000);
            // The same one receipt; each start takes over what the last left.
            QCOMPARE(namesOf(waitingBeside(earlier)), namesOf(waiting));
            QCOMPARE(receipts(), before);
        }

        QVERIFY(makeFolder(earlier));
        QTRY_COMPARE_WITH_TIMEOUT(receiptsIn(earlier).size(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!shownItem(window(), u"posWaitingReceipts"_s), 10000);
        QCOMPARE(receiptsIn(earlier).constFirst().section(u'_', 1, 1), saleId);
        QCOMPARE(receiptsIn(earlier).constFirst(), QFileInfo(waiting.constFirst()).fileName());
        QCOMPARE(receipts(), before);
        // Nothing waits beside it any more: the program lets go of it.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(earlier + u".partial"_s), 30000);
        QVERIFY(openPointOfSale());
    }

    // A normal close leaves nothing beside the receipt folder: no side folder in Documents.
    void aCloseLeavesNothingBesideTheReceipts() {
        qunsetenv("TAVRIX_RECEIPT_FOLDER");
        const auto restore =
            qScopeGuard([this] { qputenv("TAVRIX_RECEIPT_FOLDER", m_receipts.toUtf8()); });
        const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        const QString folder = documents.filePath(u"Tavrix Admin/Bonuri"_s);
        const qsizetype before = receiptsIn(folder).size();
        QVERIFY(sellStudent(u"payCard"_s));
        QTRY_COMPARE(receiptsIn(folder).size(), before + 1);
        m_app->stop();
        const QString side = folder + u".partial"_s;
        QVERIFY2(!QFileInfo::exists(side),
                 qPrintable(QDir(side)
                                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                .join(u", "_s)));
        QVERIFY(startAgain());
        QVERIFY(openPointOfSale());
    }

    // Signing out the moment a sale starts: the sign-out waits, and the sale's documents, stock
    // and receipt are all written.
    void signOutMidSale() {
        QVERIFY(showCard(u"Water 0.5 l"_s));
        QVERIFY(click(window(), shownItem(window(), u"posCard:Water 0.5 l"_s)));
        QTRY_VERIFY(shownItem(window(), u"cartLine:Water 0.5 l"_s));
        const qint64 stockBefore =
            stored(productPath(u"prod-0002"_s)).value(u"quantity"_s).toInteger();
        const QJsonObject monthBefore = stored(monthPath());
        const qsizetype receiptsBefore = receipts().size();
        QVERIFY(click(window(), shownItem(window(), u"payCard"_s)));
        QVERIFY(controllerRegistry().find<PointOfSaleController>().state()->isCardSellLoading());
        controllerRegistry().find<ProfileController>().onSignOutEvent();
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window(), u"authenticationView"_s), 20000);
        QCOMPARE(stored(productPath(u"prod-0002"_s)).value(u"quantity"_s).toInteger(),
                 stockBefore - 1);
        QCOMPARE(numberOf(stored(monthPath()).value(u"cardSales"_s)) -
                     numberOf(monthBefore.value(u"cardSales"_s)),
                 4.0);
        QCOMPARE(receipts().size(), receiptsBefore + 1);
    }
};

QTEST_MAIN(TestInventoryAndSaleViews)
#include "tst_inventory_and_sale_views.moc"
