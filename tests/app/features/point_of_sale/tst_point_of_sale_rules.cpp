/*
 * Checks the point of sale's pure rules with no store or network involved. One shared catalogue,
 * built once from one plan and three products, feeds the mapping, search and cart tests, while
 * small builders make the expected records and sale lines. Each data-driven slot pairs a _data
 * table with a slot that fetches one row and compares a single call's result, so a new case is
 * just a new row. The receipt tests pin the exact caret-separated text of the cash-register file,
 * so any change to that format must update these strings.
 */
#include <QJsonObject>
#include <QTest>

#include "../inventory/inventory_test_data.h"
#include "features/point_of_sale/data/fiscal_net_receipt.h"
#include "features/point_of_sale/domain/entities/to_sell_product.h"
#include "features/point_of_sale/domain/point_of_sale_cart.h"
#include "features/point_of_sale/domain/point_of_sale_catalogue.h"

using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH can only carry types known to the meta-type system, so these
// declarations are needed for the table-driven slots below.
Q_DECLARE_METATYPE(SubscriptionModel)
Q_DECLARE_METATYPE(ToSellProduct)
Q_DECLARE_METATYPE(ProductSaleItem)

using namespace InventoryTestData;

namespace {

// Each field is optional so rows can leave out the title, the price or the code and check what the
// catalogue falls back to.
SubscriptionModel plan(std::optional<QString> title, std::optional<QString> price,
                       std::optional<QString> code) {
    SubscriptionModel model;
    model.title = std::move(title);
    model.price = std::move(price);
    model.subscriptionCode = std::move(code);
    return model;
}

// Builds the expected catalogue entry field by field; the currency defaults to RON because most
// rows sell in RON.
ToSellProduct item(const QString &name, const QString &id, qint64 quantity, double price,
                   const QString &originalPrice, ToSellProductType type, qint64 vatGroup,
                   const QString &currency = u"RON"_s) {
    ToSellProduct model;
    model.name = name;
    model.id = id;
    model.quantity = quantity;
    model.price = price;
    model.currency = currency;
    model.originalPrice = originalPrice;
    model.type = type;
    model.vatGroup = vatGroup;
    return model;
}

// lineTotal is the plain product of price and quantity (12.5 × 2 gives 25), unrounded; productId
// is always "p" and the type is always Product, since the sale-line text ignores both.
ProductSaleItem saleItem(const QString &name, double unitPrice, qint64 quantity, qint64 vatGroup) {
    ProductSaleItem line;
    line.productId = u"p"_s;
    line.name = name;
    line.type = ToSellProductType::Product;
    line.quantity = quantity;
    line.unitPrice = unitPrice;
    line.lineTotal = unitPrice * static_cast<double>(quantity);
    line.vatGroup = vatGroup;
    return line;
}

// One plan and three products: "bar" has 3 in stock, "empty" has none, and "euro" is priced in
// EUR, so the cart tests can hit the stock limit and the currency refusal against one list.
const QList<ToSellProduct> catalogue = PointOfSaleCatalogue::build(
    {plan(u"Standard"_s, u"150 RON"_s, u"plan-1"_s)},
    {product(u"bar"_s, u"Protein Bar"_s, 12.5, 3, 2), product(u"empty"_s, u"Shaker"_s, 25, 0),
     product(u"euro"_s, u"Gloves"_s, 20, 5, 5, u"EUR"_s)},
    u"RON"_s);

// A linear search by id; an unknown id yields a default ToSellProduct instead of failing.
ToSellProduct catalogueItem(const QString &id) {
    for (const ToSellProduct &entry : catalogue) {
        if (entry.id == id)
            return entry;
    }
    return {};
}

} // namespace

// The pure rules of the point of sale: the catalogue made from plans and products, the search,
// the cart with its limits, the stored sale's rounding and the cash-register receipt's lines.
class TestPointOfSaleRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The price text is parsed for the number sold at, but originalPrice keeps the text as typed.
    // For example, "150,50 RON" sells at 150.5, while "RON 100" (text first) and "-10 RON" sell at
    // 0. The item's currency is the gym's (HUF), not the price text's.
    void planMapping_data() {
        QTest::addColumn<SubscriptionModel>("plan");
        QTest::addColumn<QString>("gymCurrency");
        QTest::addColumn<ToSellProduct>("expected");
        const auto sub = ToSellProductType::Subscription;
        QTest::newRow("priced with code")
            << plan(u"Standard"_s, u"150 RON"_s, u"code-1"_s) << u"RON"_s
            << item(u"Standard"_s, u"code-1"_s, 1, 150, u"150 RON"_s, sub, 1);
        QTest::newRow("decimal comma sells at its value")
            << plan(u"Student"_s, u"150,50 RON"_s, u"code-2"_s) << u"RON"_s
            << item(u"Student"_s, u"code-2"_s, 1, 150.5, u"150,50 RON"_s, sub, 1);
        QTest::newRow("decimal point")
            << plan(u"Day"_s, u"25.5 RON"_s, u"code-3"_s) << u"HUF"_s
            << item(u"Day"_s, u"code-3"_s, 1, 25.5, u"25.5 RON"_s, sub, 1, u"HUF"_s);
        QTest::newRow("no price sells at 0")
            << plan(u"Free trial"_s, std::nullopt, u"code-4"_s) << u"RON"_s
            << item(u"Free trial"_s, u"code-4"_s, 1, 0, u"0 RON"_s, sub, 1);
        QTest::newRow("price not a number")
            << plan(u"Family"_s, u"RON 100"_s, u"code-5"_s) << u"RON"_s
            << item(u"Family"_s, u"code-5"_s, 1, 0, u"RON 100"_s, sub, 1);
        QTest::newRow("negative price sells at 0")
            << plan(u"Odd"_s, u"-10 RON"_s, u"code-6"_s) << u"RON"_s
            << item(u"Odd"_s, u"code-6"_s, 1, 0, u"-10 RON"_s, sub, 1);
        QTest::newRow("no code: the title is the id")
            << plan(u"Morning"_s, u"100 RON"_s, std::nullopt) << u"RON"_s
            << item(u"Morning"_s, u"Morning"_s, 1, 100, u"100 RON"_s, sub, 1);
        QTest::newRow("nothing at all, gym without currency")
            << plan(std::nullopt, std::nullopt, std::nullopt) << QString()
            << item(QString(), QString(), 1, 0, u"0 RON"_s, sub, 1);
    }
    // fromSubscription is compared whole through ToSellProduct equality, so every field, including
    // quantity 1 and VAT group 1, must match.
    void planMapping() {
        QFETCH(SubscriptionModel, plan);
        QFETCH(QString, gymCurrency);
        QFETCH(ToSellProduct, expected);
        QCOMPARE(PointOfSaleCatalogue::fromSubscription(plan, gymCurrency), expected);
    }

    // A product's originalPrice is shown with one decimal ("25.0 RON"), unlike a plan with no
    // price, which shows "0 RON".
    void productMapping() {
        const auto product = ::product(u"p-1"_s, u"Shaker"_s, 25, 7, 2);
        QCOMPARE(PointOfSaleCatalogue::fromInventoryProduct(product),
                 item(u"Shaker"_s, u"p-1"_s, 7, 25, u"25.0 RON"_s, ToSellProductType::Product, 2));
        // Plans first in the gym's order, then products in the order read.
        const QStringList ids{catalogue[0].id, catalogue[1].id, catalogue[2].id, catalogue[3].id};
        QCOMPARE(ids, (QStringList{u"plan-1"_s, u"bar"_s, u"empty"_s, u"euro"_s}));
    }

    // QJsonObject::keys returns keys in sorted order, which is why the expected list is
    // alphabetical and not in field order; the type is written in lower case.
    void recordForms() {
        const ToSellProduct bar = catalogueItem(u"bar"_s);
        QCOMPARE(bar.toString(),
                 u"ToSellProduct(name: Protein Bar, id: bar, quantity: 3, price: 12.5, currency: "
                 "RON, originalPrice: 12.5 RON, type: ToSellProductType.product, vatGroup: 2)"_s);
        const QJsonObject json = bar.toJson();
        QCOMPARE(json.keys(), (QStringList{u"currency"_s, u"id"_s, u"name"_s, u"originalPrice"_s,
                                           u"price"_s, u"quantity"_s, u"type"_s, u"vatGroup"_s}));
        QCOMPARE(json.value("type"_L1).toString(), u"product"_s);
        // Two separately looked-up copies of one entry must hash alike, since the value is built
        // from equal fields.
        QVERIFY(qHash(bar) == qHash(catalogueItem(u"bar"_s)));
    }

    // The search text is trimmed and matched case-insensitively anywhere in the name. For example,
    // " EIN " becomes "ein", which is found inside "Protein Bar"; only blanks behaves like empty
    // and keeps every item in catalogue order.
    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        const QStringList all{u"plan-1"_s, u"bar"_s, u"empty"_s, u"euro"_s};
        QTest::newRow("empty") << QString() << all;
        QTest::newRow("only blanks") << u"   "_s << all;
        QTest::newRow("inside a word, any case") << u" EIN "_s << QStringList{u"bar"_s};
        QTest::newRow("plans are searched too") << u"stand"_s << QStringList{u"plan-1"_s};
        QTest::newRow("nothing matches") << u"zzz"_s << QStringList{};
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        QStringList found;
        for (const ToSellProduct &match :
             PointOfSaleCatalogue::filtered(catalogue, PointOfSaleCatalogue::searchKey(text)))
            found.append(match.id);
        QCOMPARE(found, ids);
    }

    // A product's line stops at its stock, a plan's has no limit, a line never goes below 1,
    // and an item of another currency stays out of the cart.
    void cartLimits() {
        // With an empty cart, the total is 0 and the currency is whatever default is passed in.
        PointOfSaleCart cart;
        QCOMPARE(cart.total(), 0.0);
        QCOMPARE(cart.currency(u"HUF"_s), u"HUF"_s);

        // Selecting an item already in the cart raises its line, so four selects of "bar" stop at
        // its stock of 3.
        for (int i = 0; i < 4; ++i)
            cart.select(catalogueItem(u"bar"_s), catalogue);
        QCOMPARE(cart.lines().size(), 1);
        QCOMPARE(cart.lines()[0].quantity, 3);
        QVERIFY(!cart.increment(u"bar"_s, catalogue));
        QVERIFY(!PointOfSaleCart::canIncrement(cart.lines()[0], catalogue));

        // A product with no stock still gets a line of 1 when selected, but that line can never be
        // raised.
        QVERIFY(cart.select(catalogueItem(u"empty"_s), catalogue));
        QCOMPARE(cart.lines()[1].quantity, 1);
        QVERIFY(!cart.increment(u"empty"_s, catalogue));

        // A plan has no stock, so five selects give 5 and it can still be raised.
        for (int i = 0; i < 5; ++i)
            QVERIFY(cart.select(catalogueItem(u"plan-1"_s), catalogue));
        QCOMPARE(cart.lines()[2].quantity, 5);
        QVERIFY(PointOfSaleCart::canIncrement(cart.lines()[2], catalogue));

        // "euro" is priced in EUR while the cart already holds RON, so it is refused and the cart
        // keeps its 3 lines.
        QVERIFY(!cart.accepts(catalogueItem(u"euro"_s)));
        QVERIFY(!cart.select(catalogueItem(u"euro"_s), catalogue));
        QCOMPARE(cart.lines().size(), 3);

        // From 3, two decrements reach 1; a third is refused because a line never drops below 1.
        QVERIFY(cart.decrement(u"bar"_s));
        QVERIFY(cart.decrement(u"bar"_s));
        QVERIFY(!cart.decrement(u"bar"_s));
        QCOMPARE(cart.lines()[0].quantity, 1);
        QVERIFY(!cart.decrement(u"missing"_s));

        // 1 × 12.5 + 1 × 25 + 5 × 150 gives 787.5; the currency now comes from the lines, so the
        // HUF default is ignored.
        QCOMPARE(cart.total(), 12.5 + 25 + 5 * 150.0);
        QCOMPARE(cart.currency(u"HUF"_s), u"RON"_s);
        QVERIFY(cart.remove(u"empty"_s));
        QVERIFY(!cart.remove(u"empty"_s));
        QCOMPARE(cart.lines().size(), 2);

        // A product no longer in the catalogue cannot be raised.
        QVERIFY(!PointOfSaleCart::canIncrement(cart.lines()[0], {}));
    }

    // Two plans without a code and with one title share a line.
    void itemsOfOneIdShareALine() {
        // With no code, both plans take the title "Morning" as their id, so the second select
        // raises the first line and keeps its price of 100 instead of adding a line at 120.
        const auto twins =
            PointOfSaleCatalogue::build({plan(u"Morning"_s, u"100 RON"_s, std::nullopt),
                                         plan(u"Morning"_s, u"120 RON"_s, std::nullopt)},
                                        {}, u"RON"_s);
        PointOfSaleCart cart;
        cart.select(twins[0], twins);
        cart.select(twins[1], twins);
        QCOMPARE(cart.lines().size(), 1);
        QCOMPARE(cart.lines()[0].quantity, 2);
        QCOMPARE(cart.lines()[0].price, 100.0);
    }

    // The cart's total keeps the raw double sum, while the stored sale rounds each line and the
    // total to cents.
    void saleRounding() {
        const auto cheap = PointOfSaleCatalogue::build(
            {}, {product(u"a"_s, u"A"_s, 0.1, 10), product(u"b"_s, u"B"_s, 0.2, 10)}, u"RON"_s);
        PointOfSaleCart cart;
        cart.select(cheap[0], cheap);
        cart.select(cheap[1], cheap);
        QCOMPARE(cart.total(), 0.1 + 0.2);
        QVERIFY(cart.total() != 0.3);
        // "a" rises to 3 units, so its line is 3 × 0.1 and the sale total is 0.3 + 0.2, giving
        // 0.5.
        cart.increment(u"a"_s, cheap);
        cart.increment(u"a"_s, cheap);
        const QDateTime when(QDate(2025, 3, 31), QTime(23, 59, 58));
        const ProductSale sale = cart.toSale(u"sale-1"_s, when, ProductSalePaymentType::Cash,
                                             u"RON"_s, u"admin-1"_s, u"Ana"_s);
        QCOMPARE(sale.total, 0.5);
        QCOMPARE(sale.items.size(), 2);
        QCOMPARE(sale.items[0].lineTotal, 0.3); // 3 × 0.1 is 0.30000000000000004 as a double
        QCOMPARE(sale.items[0].quantity, 3);
        QCOMPARE(sale.items[0].originalPrice, u"0.1 RON"_s);
        QCOMPARE(sale.items[1].lineTotal, 0.2);
        // The sale's timestamp must convert back to the exact moment given, down to the second.
        QCOMPARE(sale.createdAt->toQDateTime(), when);
        QCOMPARE(sale.soldByAdminName, u"Ana"_s);
    }

    // Caret, control characters, line and paragraph separators, NEL and DEL each become a blank; a
    // run of them collapses to one blank, and the ends are trimmed. A caret must go because ^
    // separates the fields of a sale line. Letters with diacritics and typographic quotes stay as
    // they are.
    void cleanName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("plain") << u"Protein Bar"_s << u"Protein Bar"_s;
        QTest::newRow("caret between words") << u"Protein^Bar"_s << u"Protein Bar"_s;
        QTest::newRow("line break") << u"Protein\nBar"_s << u"Protein Bar"_s;
        QTest::newRow("CR LF is one blank") << u"Protein\r\nBar"_s << u"Protein Bar"_s;
        QTest::newRow("run of line breaks") << u"Protein\n\n\r\nBar"_s << u"Protein Bar"_s;
        QTest::newRow("NUL") << QString(u"Protein"_s + QChar(0) + u"Bar"_s) << u"Protein Bar"_s;
        QTest::newRow("TAB") << u"Protein\tBar"_s << u"Protein Bar"_s;
        QTest::newRow("line separator") << u"Protein\u2028Bar"_s << u"Protein Bar"_s;
        QTest::newRow("paragraph separator, NEL, DEL")
            << u"A\u2029B\u0085C\u007FD"_s << u"A B C D"_s;
        QTest::newRow("only carets") << u"^^^"_s << QString();
        QTest::newRow("blanks at both ends") << u"  ^Shaker\t "_s << u"Shaker"_s;
        QTest::newRow("other characters stay")
            << u"Băutură „izo” 0,5 l"_s << u"Băutură „izo” 0,5 l"_s;
    }
    void cleanName() {
        QFETCH(QString, name);
        QFETCH(QString, cleaned);
        QCOMPARE(FiscalNetReceipt::cleanName(name), cleaned);
    }

    // The expected text shows the layout: the unit price in hundredths (12.5 gives 1250), the
    // quantity in thousandths (2 gives 2000), then the VAT group. Group 5 is used when the seller
    // is not VAT-registered or when the group is unknown, as with group 3.
    void saleLine_data() {
        QTest::addColumn<ProductSaleItem>("line");
        QTest::addColumn<bool>("isVatRegistered");
        QTest::addColumn<QString>("text");
        QTest::newRow("the example") << saleItem(u"Protein Bar"_s, 12.5, 2, 2) << true
                                     << u"S^Protein Bar^1250^2000^buc^2^1"_s;
        QTest::newRow("not VAT-registered: group 5")
            << saleItem(u"Protein Bar"_s, 12.5, 2, 2) << false
            << u"S^Protein Bar^1250^2000^buc^5^1"_s;
        QTest::newRow("a plan of 150")
            << saleItem(u"Standard"_s, 150, 1, 1) << true << u"S^Standard^15000^1000^buc^1^1"_s;
        // As a double, 1.005 lies just below 1.005, so it rounds down to 100; 0.125 is exact, and
        // 12.5 hundredths rounds away from zero to 13.
        QTest::newRow("1.005 is below its half")
            << saleItem(u"A"_s, 1.005, 1, 1) << true << u"S^A^100^1000^buc^1^1"_s;
        QTest::newRow("0.125 rounds away from zero")
            << saleItem(u"B"_s, 0.125, 1, 1) << true << u"S^B^13^1000^buc^1^1"_s;
        QTest::newRow("unknown group is no VAT")
            << saleItem(u"C"_s, 1, 1, 3) << true << u"S^C^100^1000^buc^5^1"_s;
        QTest::newRow("name cleaned") << saleItem(u"Isotonic^Drink\n"_s, 7.5, 3, 1) << true
                                      << u"S^Isotonic Drink^750^3000^buc^1^1"_s;
    }
    void saleLine() {
        QFETCH(ProductSaleItem, line);
        QFETCH(bool, isVatRegistered);
        QFETCH(QString, text);
        QCOMPARE(FiscalNetReceipt::saleLine(isVatRegistered, line), text);
    }

    // Lines are joined with CRLF and there is none after the payment line, which carries the
    // method (2 for card, 1 for cash) and the total in hundredths (25 gives 2500).
    void receiptText() {
        ProductSale sale;
        sale.saleId = u"sale-1"_s;
        sale.paymentType = ProductSalePaymentType::Card;
        sale.total = 25;
        sale.items = {saleItem(u"Protein Bar"_s, 12.5, 2, 2)};
        QCOMPARE(FiscalNetReceipt::text(true, sale),
                 u"S^Protein Bar^1250^2000^buc^2^1\r\nP^2^2500"_s);

        sale.paymentType = ProductSalePaymentType::Cash;
        sale.total = 0;
        sale.items = {saleItem(u"A"_s, 0, 1, 1), saleItem(u"B"_s, 0, 2, 2),
                      saleItem(u"C"_s, 0, 3, 5)};
        // Three sale lines plus the payment line give 4 parts and 3 separators, whatever the VAT
        // groups are.
        const QString text = FiscalNetReceipt::text(false, sale);
        QCOMPARE(text.split(u"\r\n"_s).size(), 4);
        QCOMPARE(text.count(u"\r\n"_s), 3);
        QVERIFY(text.endsWith(u"P^1^0"_s));
        // The file name is "bon_", the sale id, "_" and the number passed, then ".txt".
        QCOMPARE(FiscalNetReceipt::fileName(u"sale-1"_s, 1741352400123),
                 u"bon_sale-1_1741352400123.txt"_s);
    }
};

// The rules need no widgets, so the test runs under a core application.
QTEST_GUILESS_MAIN(TestPointOfSaleRules)
#include "tst_point_of_sale_rules.moc"
