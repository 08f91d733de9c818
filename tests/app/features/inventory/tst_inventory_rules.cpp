/*
 * Checks the inventory's form rules against fixed tables: which texts count as a price or a
 * quantity, what each reads as, and the English error the page shows for a refused one. It also
 * checks the VAT group choices, the low-stock threshold, and the changes an edit produces against
 * one stored product. Each `_data` function supplies rows to the test slot of the same name, which
 * fetches them with `QFETCH`. The English translator is installed first because the expected error
 * texts are the English ones.
 */
#include <QTest>
#include <QTranslator>

#include "features/inventory/domain/inventory_product_changes.h"
#include "features/inventory/domain/inventory_rules.h"
#include "features/inventory/presentation/inventory_page_rules.h"

using namespace Qt::StringLiterals;

// These types must be registered as metatypes so that `QTest::addColumn` and `QFETCH` can carry
// them through the data tables.
Q_DECLARE_METATYPE(InventoryProductChanges)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(InventoryRules::QuantityEntry::Refusal)

namespace {

// This is the product every edit row is compared against: name Shaker, price 12.0, quantity 4, VAT
// group 2. It is built fresh on each call, so applying changes to one copy cannot alter the values
// the checks read back.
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

private:
    // This member lives as long as the test object, because the application keeps using the
    // translator after `installTranslator` for every later lookup.
    QTranslator m_english;

private Q_SLOTS:
    void initTestCase() {
        // If the resource fails to load, every test stops here, before any English text is
        // compared.
        QVERIFY(m_english.load(u":/i18n/tavrix_en.qm"_s));
        QCoreApplication::installTranslator(&m_english);
    }

    // A value is read only on rows marked as a price; refused rows carry 0.0 as filler. In these
    // rows a price uses a decimal point, has at most two decimals and no sign, and goes up to
    // 1000000 inclusive.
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
        // These are two digits from another script, and they are refused.
        QTest::newRow("Arabic-Indic digits") << u"\u0661\u0662"_s << false << 0.0;
        QTest::newRow("the most") << u"1000000"_s << true << 1'000'000.0;
        QTest::newRow("a cent below the most") << u"999999.99"_s << true << 999'999.99;
    }
    void price() {
        QFETCH(QString, text);
        QFETCH(bool, isPrice);
        QFETCH(double, value);
        QCOMPARE(InventoryRules::isPriceText(text), isPrice);
        // A leading blank makes every row fail, even a valid one, because `isPriceText` reads the
        // text exactly as it stands.
        QCOMPARE(InventoryRules::isPriceText(u" "_s + text), false);
        // The forms refuse the field's text with the price error unless it is a price as it
        // stands: blanks around the number too.
        QCOMPARE(InventoryPageRules::priceError(text).isEmpty(), isPrice);
        QVERIFY(!InventoryPageRules::priceError(u" "_s + text).isEmpty());
        QVERIFY(!InventoryPageRules::priceError(text + u" "_s).isEmpty());
        // The field's text is trimmed before it is read.
        const auto read = InventoryRules::priceFromText(u" "_s + text + u" "_s);
        QCOMPARE(read.has_value(), isPrice);
        // The value is compared only when a price was read, so refused rows never reach it.
        if (read)
            QCOMPARE(*read, value);
    }

    // A price the pattern takes but above the most a product costs is refused in its own words,
    // and gives no price to store.
    void priceAboveTheMost_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("a cent above") << u"1000000.01"_s;
        QTest::newRow("1e+20 typed out") << u"100000000000000000000"_s;
        // Four hundred nines still fit the price pattern, but they exceed what a double can hold;
        // the text must still be refused and give no value.
        QTest::newRow("more digits than a real holds") << QString(400, u'9');
    }
    void priceAboveTheMost() {
        QFETCH(QString, text);
        QVERIFY(InventoryRules::isPriceText(text));
        QVERIFY(!InventoryRules::priceFromText(text));
        // This error states the upper limit, which is different from the pattern error the other
        // refused rows get.
        QCOMPARE(InventoryPageRules::priceError(text), u"The price can be at most 1000000."_s);
    }

    // A refused row holds an empty optional. Empty text reads as 0 with no refusal, and a plus
    // sign or leading zeros are accepted.
    void quantity_data() {
        using Refusal = InventoryRules::QuantityEntry::Refusal;
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("quantity");
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("error");
        const QString negative = u"The quantity cannot be negative."_s;
        const QString tooLarge = u"The quantity can be at most 1000000."_s;
        const QString notWhole = u"The quantity must be a whole number, for example 12."_s;
        QTest::newRow("number") << u"12"_s << std::optional<qint64>(12) << Refusal::None
                                << QString();
        QTest::newRow("leading zeros")
            << u"007"_s << std::optional<qint64>(7) << Refusal::None << QString();
        QTest::newRow("plus sign")
            << u"+4"_s << std::optional<qint64>(4) << Refusal::None << QString();
        QTest::newRow("letters") << u"abc"_s << std::optional<qint64>() << Refusal::NotWhole
                                 << notWhole;
        QTest::newRow("a letter after digits")
            << u"12a"_s << std::optional<qint64>() << Refusal::NotWhole << notWhole;
        QTest::newRow("empty") << QString() << std::optional<qint64>(0) << Refusal::None
                               << QString();
        QTest::newRow("decimal point")
            << u"12.5"_s << std::optional<qint64>() << Refusal::NotWhole << notWhole;
        QTest::newRow("decimal comma")
            << u"12,5"_s << std::optional<qint64>() << Refusal::NotWhole << notWhole;
        QTest::newRow("point alone")
            << u"."_s << std::optional<qint64>() << Refusal::NotWhole << notWhole;
        // "-0" is taken as zero, not refused as negative.
        QTest::newRow("minus zero")
            << u"-0"_s << std::optional<qint64>(0) << Refusal::None << QString();
        QTest::newRow("the most") << u"1000000"_s << std::optional<qint64>(1'000'000)
                                  << Refusal::None << QString();
        QTest::newRow("the most after zeros")
            << u"0001000000"_s << std::optional<qint64>(1'000'000) << Refusal::None << QString();
        QTest::newRow("negative") << u"-5"_s << std::optional<qint64>() << Refusal::Negative
                                  << negative;
        QTest::newRow("minus sign alone")
            << u"-"_s << std::optional<qint64>() << Refusal::Negative << negative;
        // Even past every integer, the sign decides: this row is refused as Negative, not
        // TooLarge.
        QTest::newRow("negative beyond every integer")
            << u"-99999999999999999999"_s << std::optional<qint64>() << Refusal::Negative
            << negative;
        QTest::newRow("one above the most")
            << u"1000001"_s << std::optional<qint64>() << Refusal::TooLarge << tooLarge;
        // This is one past the largest 32-bit int, and it is refused by the 1000000 limit before
        // any int conversion matters.
        QTest::newRow("beyond an int")
            << u"2147483648"_s << std::optional<qint64>() << Refusal::TooLarge << tooLarge;
        QTest::newRow("beyond every integer")
            << u"99999999999999999999"_s << std::optional<qint64>() << Refusal::TooLarge
            << tooLarge;
    }
    void quantity() {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, quantity);
        QFETCH(InventoryRules::QuantityEntry::Refusal, refusal);
        QFETCH(QString, error);
        const InventoryRules::QuantityEntry entry = InventoryRules::quantityEntry(text);
        QCOMPARE(entry.quantity, quantity);
        QCOMPARE(entry.refusal, refusal);
        QCOMPARE(InventoryPageRules::quantityError(text), error);
        // `quantityFromText` returns an int that is -1 on every refused row. For example, "abc"
        // gives -1, while the empty text gives 0.
        QCOMPARE(InventoryPageRules::quantityFromText(text), int(quantity.value_or(-1)));
    }

    // The options are listed as 5, 2, 1 in that order. Only 1 and 2 map to themselves; other
    // groups such as 3 or 0 fall back to 5. Low stock means below 10, so 9 is low and 10 is not.
    void vatGroups() {
        QCOMPARE(InventoryRules::vatGroupOptions(), (QList<qint64>{5, 2, 1}));
        QCOMPARE(InventoryRules::effectiveVatGroup(1), 1);
        QCOMPARE(InventoryRules::effectiveVatGroup(2), 2);
        QCOMPARE(InventoryRules::effectiveVatGroup(3), 5);
        QCOMPARE(InventoryRules::effectiveVatGroup(0), 5);
        QVERIFY(InventoryRules::isLowStock(9));
        QVERIFY(!InventoryRules::isLowStock(10));
    }

    // An unset optional means the value was not given. A given value goes into the changes only
    // when it differs from the one in `stored()`.
    void editChanges_data() {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<double>>("price");
        QTest::addColumn<std::optional<qint64>>("quantity");
        QTest::addColumn<std::optional<qint64>>("vatGroup");
        QTest::addColumn<InventoryProductChanges>("expected");
        QTest::newRow("nothing given")
            << std::optional<QString>() << std::optional<double>() << std::optional<qint64>()
            << std::optional<qint64>() << InventoryProductChanges{};
        // The given 12 compares equal to the stored 12.0 as a double, so no price change is
        // recorded.
        QTest::newRow("every value as stored; 12 equals 12.0")
            << std::optional<QString>(u"Shaker"_s) << std::optional<double>(12)
            << std::optional<qint64>(4) << std::optional<qint64>(2) << InventoryProductChanges{};
        // Only the price differs (13.5 against 12). The quantity is unchanged, so the fifth
        // member, the previous stock, stays empty as well.
        QTest::newRow("only the price")
            << std::optional<QString>(u"Shaker"_s) << std::optional<double>(13.5)
            << std::optional<qint64>(4) << std::optional<qint64>(2)
            << InventoryProductChanges{std::nullopt, 13.5, std::nullopt, std::nullopt,
                                       std::nullopt};
        // The comparison is case-sensitive: "shaker" differs from the stored "Shaker", so it
        // counts as a change.
        QTest::newRow("name compared exactly")
            << std::optional<QString>(u"shaker"_s) << std::optional<double>()
            << std::optional<qint64>() << std::optional<qint64>()
            << InventoryProductChanges{u"shaker"_s, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt};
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
        // `isEmpty` must agree with equality to a default-constructed set of changes on every row.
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

// A GUI-less application is enough here, since the rules and the translator need no window.
QTEST_GUILESS_MAIN(TestInventoryRules)
#include "tst_inventory_rules.moc"
