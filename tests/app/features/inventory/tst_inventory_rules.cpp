#include <QTest>

#include "features/inventory/domain/inventory_product_changes.h"
#include "features/inventory/domain/inventory_rules.h"
#include "features/inventory/presentation/inventory_page_rules.h"

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(InventoryProductChanges)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

InventoryProduct stored() {
    InventoryProduct product;
    product.id = u"p-1"_s;
    product.name = u"Shaker"_s;
    product.currency = u"RON"_s;
    product.price = 12.0;
    product.quantity = 4;
    product.vatGroup = 2;
    return product;
}

} // namespace

// The inventory's form rules and the changes an edit writes.
class TestInventoryRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void price_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isPrice");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << u"100"_s << true << 100.0;
        QTest::newRow("one decimal") << u"25.5"_s << true << 25.5;
        QTest::newRow("two decimals") << u"12.34"_s << true << 12.34;
        QTest::newRow("half") << u"0.5"_s << true << 0.5;
        QTest::newRow("double zero") << u"00"_s << true << 0.0;
        QTest::newRow("zero") << u"0"_s << false << 0.0;
        QTest::newRow("three decimals") << u"12.345"_s << false << 0.0;
        QTest::newRow("decimal comma") << u"12,5"_s << false << 0.0;
        QTest::newRow("sign") << u"-5"_s << false << 0.0;
        QTest::newRow("currency") << u"5 RON"_s << false << 0.0;
        QTest::newRow("point alone") << u"5."_s << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("Arabic-Indic digits") << u"\u0661\u0662"_s << false << 0.0;
    }
    void price() {
        QFETCH(QString, text);
        QFETCH(bool, isPrice);
        QFETCH(double, value);
        QCOMPARE(InventoryRules::isPriceText(text), isPrice);
        QCOMPARE(InventoryRules::isPriceText(u" "_s + text), false);
        // The forms refuse the field's text with the price error unless it is a price as it
        // stands: blanks around the number too.
        QCOMPARE(InventoryPageRules::priceError(text).isEmpty(), isPrice);
        QVERIFY(!InventoryPageRules::priceError(u" "_s + text).isEmpty());
        QVERIFY(!InventoryPageRules::priceError(text + u" "_s).isEmpty());
        // The field's text is trimmed before it is read.
        const auto read = InventoryRules::priceFromText(u" "_s + text + u" "_s);
        QCOMPARE(read.has_value(), isPrice);
        if (read)
            QCOMPARE(*read, value);
    }

    void quantity_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("quantity");
        QTest::newRow("number") << u"12"_s << qint64(12);
        QTest::newRow("leading zeros") << u"007"_s << qint64(7);
        QTest::newRow("negative") << u"-3"_s << qint64(0);
        QTest::newRow("letters") << u"abc"_s << qint64(0);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("decimal") << u"2.5"_s << qint64(0);
        QTest::newRow("too large") << u"99999999999999999999"_s << qint64(0);
    }
    void quantity() {
        QFETCH(QString, text);
        QFETCH(qint64, quantity);
        QCOMPARE(InventoryRules::quantityFromText(text), quantity);
    }

    void vatGroups() {
        QCOMPARE(InventoryRules::vatGroupOptions(), (QList<qint64>{5, 2, 1}));
        QCOMPARE(InventoryRules::effectiveVatGroup(1), 1);
        QCOMPARE(InventoryRules::effectiveVatGroup(2), 2);
        QCOMPARE(InventoryRules::effectiveVatGroup(3), 5);
        QCOMPARE(InventoryRules::effectiveVatGroup(0), 5);
        QVERIFY(InventoryRules::isLowStock(9));
        QVERIFY(!InventoryRules::isLowStock(10));
    }

    void editChanges_data() {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<double>>("price");
        QTest::addColumn<std::optional<qint64>>("quantity");
        QTest::addColumn<std::optional<qint64>>("vatGroup");
        QTest::addColumn<InventoryProductChanges>("expected");
        QTest::newRow("nothing given")
            << std::optional<QString>() << std::optional<double>() << std::optional<qint64>()
            << std::optional<qint64>() << InventoryProductChanges{};
        QTest::newRow("every value as stored; 12 equals 12.0")
            << std::optional<QString>(u"Shaker"_s) << std::optional<double>(12)
            << std::optional<qint64>(4) << std::optional<qint64>(2) << InventoryProductChanges{};
        QTest::newRow("only the price")
            << std::optional<QString>(u"Shaker"_s) << std::optional<double>(13.5)
            << std::optional<qint64>(4) << std::optional<qint64>(2)
            << InventoryProductChanges{std::nullopt, 13.5, std::nullopt, std::nullopt};
        QTest::newRow("name compared exactly")
            << std::optional<QString>(u"shaker"_s) << std::optional<double>()
            << std::optional<qint64>() << std::optional<qint64>()
            << InventoryProductChanges{u"shaker"_s, std::nullopt, std::nullopt, std::nullopt};
        // A new quantity carries the one shown, the stock it changes from.
        QTest::newRow("all four") << std::optional<QString>(u"Big shaker"_s)
                                  << std::optional<double>(15) << std::optional<qint64>(0)
                                  << std::optional<qint64>(1)
                                  << InventoryProductChanges{u"Big shaker"_s, 15.0, qint64(0),
                                                             qint64(1), qint64(4)};
    }
    void editChanges() {
        QFETCH(std::optional<QString>, name);
        QFETCH(std::optional<double>, price);
        QFETCH(std::optional<qint64>, quantity);
        QFETCH(std::optional<qint64>, vatGroup);
        QFETCH(InventoryProductChanges, expected);
        const auto changes =
            InventoryProductChanges::between(stored(), name, price, quantity, vatGroup);
        QCOMPARE(changes, expected);
        QCOMPARE(changes.isEmpty(), expected == InventoryProductChanges{});

        // The edited product keeps its id and currency and takes every change.
        const InventoryProduct edited = changes.appliedTo(stored());
        QCOMPARE(edited.id, stored().id);
        QCOMPARE(edited.currency, stored().currency);
        QCOMPARE(edited.name, expected.name.value_or(stored().name));
        QCOMPARE(edited.price, expected.price.value_or(stored().price));
        QCOMPARE(edited.quantity, expected.quantity.value_or(stored().quantity));
        QCOMPARE(edited.vatGroup, expected.vatGroup.value_or(stored().vatGroup));
    }
};

QTEST_GUILESS_MAIN(TestInventoryRules)
#include "tst_inventory_rules.moc"
