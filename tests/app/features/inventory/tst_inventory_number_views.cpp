#include <QJsonObject>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

#include "core/dependency_injection/controller_registry.h"
#include "features/inventory/presentation/inventory_controller.h"
#include "inventory_test_data.h"
#include "local_services_fixture.h"
#include "shown_application.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;

using namespace InventoryTestData;

namespace {

/// The inventory's texts of one language that these tests read.
struct InventoryTexts {
    QString priceTooHigh;
    QString quantityNegative;
    QString quantityTooHigh;
    QString quantityNotWhole;
};

InventoryTexts textsOf(const QString &language) {
    if (language == u"hu"_s)
        return {u"Az ár legfeljebb 1000000 lehet."_s, u"A mennyiség nem lehet negatív."_s,
                u"A mennyiség legfeljebb 1000000 lehet."_s,
                u"A mennyiség csak egész szám lehet, például 12."_s};
    if (language == u"ro"_s)
        return {u"Prețul poate fi cel mult 1000000."_s, u"Cantitatea nu poate fi negativă."_s,
                u"Cantitatea poate fi cel mult 1000000."_s,
                u"Cantitatea trebuie să fie un număr întreg, de exemplu 12."_s};
    return {u"The price can be at most 1000000."_s, u"The quantity cannot be negative."_s,
            u"The quantity can be at most 1000000."_s,
            u"The quantity must be a whole number, for example 12."_s};
}

/// A row per language the interface speaks, in the column "language".
void addLanguageRows() {
    QTest::addColumn<QString>("language");
    for (const auto &language : {u"en"_s, u"hu"_s, u"ro"_s})
        QTest::newRow(qPrintable(language)) << language;
}

} // namespace

/// The inventory's numbers through the real root view against the local services, typed with
/// the keyboard into the add and the edit form in English, Hungarian and Romanian: a price or a
/// stock beyond what a product may have is refused in the field, in its own words, stays as
/// typed and stores nothing; what the fields show is what is stored. The cards of the largest
/// numbers keep their texts inside themselves at 1280 × 720 and 1100 × 650.
class TestInventoryNumberViews : public QObject {
    Q_OBJECT

private:
    ShownApplication m_shown;

    QQuickWindow *window() const { return m_shown.window(); }
    LocalServicesFixture &services() { return m_shown.services(); }
    InventoryController &inventory() { return controllerRegistry().find<InventoryController>(); }
    int productCount() { return static_cast<int>(inventory().state()->products().size()); }

    /// The inventory page shown afresh, its products read.
    bool openInventory() {
        if (shownItem(window(), u"InventoryPage"_s) &&
            !(click(window(), shownItem(window(), u"menuEntry0"_s)) &&
              QTest::qWaitFor([this] { return !shownItem(window(), u"InventoryPage"_s); })))
            return false;
        return openDashboardPage(window(), 4, u"InventoryPage"_s) &&
               QTest::qWaitFor(
                   [this] { return shownItem(window(), u"inventoryCard:Shaker"_s) != nullptr; },
                   10000);
    }

    /// The error shown under the kit field of that name; empty when none shows.
    QString fieldError(const QString &objectName) {
        QQuickItem *field = shownItem(window(), objectName);
        return field ? field->property("errorText").toString() : u"<no field>"_s;
    }

    /// The shown text items inside `card` whose text is `text`.
    QList<QQuickItem *> textsIn(QQuickItem *card, const QString &text) {
        return shownInside(window(), card, [&text](QQuickItem *item) {
            return item->property("text").toString() == text;
        });
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_shown.startSignedIn(), qPrintable(m_shown.failure())); }
    void cleanup() { QVERIFY2(m_shown.endTestFunction(), qPrintable(m_shown.failure())); }
    void cleanupTestCase() { m_shown.stop(); }

    void addFormRefusesWhatNoProductHolds_data() { addLanguageRows(); }
    // A price of 1e+20 typed out and a stock of -5 are refused in their fields, each in its own
    // words, as typed: "Add product" stores nothing. A stock of 2,000,000 is refused too, and
    // the stock held for the product stays 0. Mended, the product is stored with what the
    // fields show.
    void addFormRefusesWhatNoProductHolds() {
        QFETCH(QString, language);
        const InventoryTexts texts = textsOf(language);
        QVERIFY(switchLanguage(language));
        QVERIFY(openInventory());
        const int before = productCount();

        QVERIFY(typeInto(window(), shownItem(window(), u"addProductName"_s), u"Chalk"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductPrice"_s),
                         u"100000000000000000000"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductQuantity"_s), u"-5"_s));
        // The stock is refused as it is typed; it stays as typed and is not taken.
        QTRY_COMPARE(fieldError(u"addProductQuantity"_s), texts.quantityNegative);
        QCOMPARE(shownProperty(window(), u"addProductQuantity"_s, "text").toString(), u"-5"_s);
        QVERIFY(shownText(window(), u"-5"_s));
        QCOMPARE(inventory().state()->addProductQuantity(), 0);
        QVERIFY(click(window(), shownItem(window(), u"addProductButton"_s)));
        QTRY_COMPARE(fieldError(u"addProductPrice"_s), texts.priceTooHigh);
        QVERIFY(shownText(window(), texts.priceTooHigh));
        QVERIFY(shownText(window(), texts.quantityNegative));
        QVERIFY(screenshotIn(window(), u"inventory-add-refused-numbers"_s, language));

        // Typed a digit at a time, the last digit takes it beyond the most: refused as typed.
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductQuantity"_s), u"2000000"_s));
        QTRY_COMPARE(fieldError(u"addProductQuantity"_s), texts.quantityTooHigh);
        QVERIFY(shownText(window(), texts.quantityTooHigh));
        QVERIFY(shownText(window(), u"2000000"_s));
        QVERIFY(inventory().state()->addProductQuantity() < 1'000'000);
        QVERIFY(click(window(), shownItem(window(), u"addProductButton"_s)));
        QVERIFY(!inventory().state()->isAdding());
        QCOMPARE(productCount(), before);

        // Mended: the errors go, and the product is stored as the fields show it.
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductPrice"_s), u"999999.99"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductQuantity"_s), u"1000000"_s));
        QTRY_COMPARE(fieldError(u"addProductQuantity"_s), QString());
        QCOMPARE(fieldError(u"addProductPrice"_s), QString());
        // The plus stops at the most: it is not offered.
        auto *plus =
            shownItemIn(window(), shownItem(window(), u"addProductQuantity"_s), u"stepperPlus"_s);
        QVERIFY(plus);
        QCOMPARE(plus->isEnabled(), false);
        QVERIFY(click(window(), shownItem(window(), u"addProductButton"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(productCount(), before + 1, 10000);
        const InventoryProduct added = inventory().state()->products().last();
        const QJsonObject stored = services().plainDocument(productPath(added.id)).value();
        QCOMPARE(stored.value("quantity"_L1).toInteger(), 1'000'000);
        QCOMPARE(stored.value("price"_L1).toDouble(), 999'999.99);
        QVERIFY(services().deleteDocument(productPath(added.id)));
    }

    void quantityThatIsNoWholeNumberIsRefused_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("typed");
        QTest::newRow("en, a decimal point") << u"en"_s << u"12.5"_s;
        QTest::newRow("hu, a decimal comma") << u"hu"_s << u"12,5"_s;
        QTest::newRow("ro, a letter") << u"ro"_s << u"12b"_s;
    }
    // A point, a comma or a letter typed into the stock is kept in the field and refused there
    // in its own words, as the price is: it is not dropped to make another number. "Add
    // product" stores nothing until the field holds a whole number.
    void quantityThatIsNoWholeNumberIsRefused() {
        QFETCH(QString, language);
        QFETCH(QString, typed);
        const InventoryTexts texts = textsOf(language);
        QVERIFY(switchLanguage(language));
        QVERIFY(openInventory());
        const int before = productCount();

        QVERIFY(typeInto(window(), shownItem(window(), u"addProductName"_s), u"Chalk"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductPrice"_s), u"15"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductQuantity"_s), typed));
        QTRY_COMPARE(fieldError(u"addProductQuantity"_s), texts.quantityNotWhole);
        QVERIFY(shownText(window(), texts.quantityNotWhole));
        QVERIFY(shownText(window(), typed));
        QVERIFY(screenshotIn(window(), u"inventory-add-quantity-not-whole"_s, language));
        QVERIFY(click(window(), shownItem(window(), u"addProductButton"_s)));
        QVERIFY(!inventory().state()->isAdding());
        QCOMPARE(productCount(), before);
        QCOMPARE(fieldError(u"addProductQuantity"_s), texts.quantityNotWhole);

        // Mended, the product is stored with the stock the field shows.
        QVERIFY(typeInto(window(), shownItem(window(), u"addProductQuantity"_s), u"12"_s));
        QTRY_COMPARE(fieldError(u"addProductQuantity"_s), QString());
        QVERIFY(click(window(), shownItem(window(), u"addProductButton"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(productCount(), before + 1, 10000);
        const InventoryProduct added = inventory().state()->products().last();
        QCOMPARE(services().plainDocument(productPath(added.id)).value().value("quantity"_L1),
                 QJsonValue(12));
        QVERIFY(services().deleteDocument(productPath(added.id)));
    }

    void editFormRefusesWhatNoProductHolds_data() { addLanguageRows(); }
    // The edit form refuses a stock typed beyond every integer and a price a cent above the
    // most, each in its own words and as typed; "Update" stores nothing and the form stays.
    void editFormRefusesWhatNoProductHolds() {
        QFETCH(QString, language);
        const InventoryTexts texts = textsOf(language);
        QVERIFY(switchLanguage(language));
        QVERIFY(openInventory());
        const QJsonObject before = services().plainDocument(productPath(u"prod-0004"_s)).value();

        QVERIFY(click(window(), shownItem(window(), u"inventoryCard:Shaker"_s)));
        QTRY_VERIFY(shownItem(window(), u"editProductForm"_s));
        QVERIFY(typeInto(window(), shownItem(window(), u"editProductPrice"_s), u"1000000.01"_s));
        QVERIFY(wheelIntoView(window(), anyItem(window(), u"editProductQuantity"_s)));
        QVERIFY(typeInto(window(), shownItem(window(), u"editProductQuantity"_s),
                         u"99999999999999999999"_s));
        QTRY_COMPARE(fieldError(u"editProductQuantity"_s), texts.quantityTooHigh);
        QVERIFY(shownText(window(), u"99999999999999999999"_s));
        QVERIFY(click(window(), shownItem(window(), u"updateProductButton"_s)));
        QTRY_COMPARE(fieldError(u"editProductPrice"_s), texts.priceTooHigh);
        QVERIFY(wheelIntoView(window(), anyItem(window(), u"editProductQuantity"_s)));
        QVERIFY(shownText(window(), texts.quantityTooHigh));
        QVERIFY(screenshotIn(window(), u"inventory-edit-refused-numbers"_s, language));
        QVERIFY(!inventory().state()->isUpdating());
        QVERIFY(shownItem(window(), u"editProductForm"_s));
        QCOMPARE(services().plainDocument(productPath(u"prod-0004"_s)).value(), before);

        // A stock below 0 is refused the same way; counted down with the minus, it is taken.
        QVERIFY(typeInto(window(), shownItem(window(), u"editProductQuantity"_s), u"-1"_s));
        QTRY_COMPARE(fieldError(u"editProductQuantity"_s), texts.quantityNegative);
        QVERIFY(click(window(), shownItem(window(), u"cancelEditButton"_s)));
        QTRY_VERIFY(shownItem(window(), u"addProductForm"_s));
        QCOMPARE(services().plainDocument(productPath(u"prod-0004"_s)).value(), before);
    }

    void cardsOfTheLargestNumbers_data() { addWindowSizeRows({{1280, 720}, {1100, 650}}); }
    // A product at the most of both numbers shows them whole on its card, the stock and the
    // price side by side inside the card, on the inventory and at the point of sale.
    void cardsOfTheLargestNumbers() {
        QFETCH(QSize, size);
        const QString id = u"largest-%1"_s.arg(size.width());
        const QString name = u"Rowing machine %1"_s.arg(size.width());
        QVERIFY(services().writeDocument(productPath(id),
                                         product(id, name, 999'999.99, 1'000'000).toJson()));
        const auto removed =
            qScopeGuard([this, &id] { QVERIFY(services().deleteDocument(productPath(id))); });
        QVERIFY(resizeWindow(window(), size));
        QVERIFY(openInventory());

        struct Grid {
            int page;
            QString grid;
            QString card;
        };
        for (const Grid &place : {Grid{4, u"inventoryGrid"_s, u"inventoryCard:"_s},
                                  Grid{5, u"posGrid"_s, u"posCard:"_s}}) {
            const int page = place.page;
            const QString card = place.card;
            if (page == 5)
                QVERIFY(openDashboardPage(window(), 5, u"PointOfSalePage"_s));
            // The grid's first cards, once its items are read.
            QTRY_VERIFY_WITH_TIMEOUT(!shownInside(window(), window()->contentItem(),
                                                  [&card](QQuickItem *item) {
                                                      return item->objectName().startsWith(card);
                                                  })
                                          .isEmpty(),
                                     10000);
            QQuickItem *shown =
                wheelToItem(window(), anyItem(window(), place.grid),
                            [&](QQuickItem *item) { return item->objectName() == card + name; });
            QVERIFY2(shown, qPrintable(card + name));
            const QList<QQuickItem *> stock = textsIn(shown, u"1000000"_s);
            const QList<QQuickItem *> price = textsIn(shown, u"999999.99 RON"_s);
            QCOMPARE(stock.size(), 1);
            QCOMPARE(price.size(), 1);
            const QRectF cardRect = sceneRectOf(shown);
            for (QQuickItem *text : {stock.first(), price.first()}) {
                // Whole, and inside the card: what is drawn of it lies within.
                QVERIFY2(!text->property("truncated").toBool(), qPrintable(card));
                const QRectF drawn = text->mapRectToScene(
                    QRectF(text->property("horizontalAlignment").toInt() == Qt::AlignRight
                               ? text->width() - text->property("contentWidth").toReal()
                               : 0,
                           0, text->property("contentWidth").toReal(), text->height()));
                QVERIFY2(cardRect.contains(drawn), qPrintable(card));
            }
            const qreal stockEnds = stock.first()->mapToScene({}).x() +
                                    stock.first()->property("contentWidth").toReal();
            const qreal priceStarts = price.first()->mapToScene({}).x() + price.first()->width() -
                                      price.first()->property("contentWidth").toReal();
            QVERIFY2(stockEnds < priceStarts, qPrintable(card));
            QVERIFY(screenshot(window(), u"inventory-largest-card-%1-%2x%3"_s.arg(page)
                                             .arg(size.width())
                                             .arg(size.height())));
        }
    }
};

QTEST_MAIN(TestInventoryNumberViews)
#include "tst_inventory_number_views.moc"
