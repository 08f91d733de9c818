// The document store operations that the inventory and the point of sale rely on, over HTTP in
// the shapes the application sends them, with the refusals of callers who may not make them.

#include "local_services_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives a local document store over its REST interface in the request shapes the inventory and
// point of sale send, and checks both what gets stored and the status returned to callers who may
// not write. Small helpers build typed field values and the product, month and sale paths. The
// test class wraps the fixture's request call for single documents and for batch commits. Before
// each slot, init builds a fresh fixture, seeds a second gym with its own administrator, and
// fetches tokens for the demo administrator and a pending one; cleanup releases the fixture.
const QString demoGym = LocalServicesFixture::demoGym();
const QString otherGym = u"Other Gym"_s;
// Every sale in these tests falls under this one month document, so counters accumulate across the
// commits within a test.
const QString monthKey = u"3_2025"_s;

// Wraps text as a typed string value, the form the REST API expects for each field.
QJsonObject str(const QString &text) {
    return {{u"stringValue"_s, text}};
}

// Integers travel as decimal text in integerValue, so the qint64 is formatted with
// QString::number; 5 becomes "5".
QJsonObject integer(qint64 value) {
    return {{u"integerValue"_s, QString::number(value)}};
}

// Doubles travel as JSON numbers in doubleValue, so integer(3) and real(3) are different values
// when stored fields are compared.
QJsonObject real(double value) {
    return {{u"doubleValue"_s, value}};
}

// Products always live under the demo gym; tests about another gym vary the token, not the path.
QString productPath(const QString &id) {
    return u"gyms/%1/inventory/%2"_s.arg(demoGym, id);
}

// The gym defaults to the demo gym; passing otherGym builds the same month under the second gym,
// where the demo administrator has no rights.
QString monthPath(const QString &gym = demoGym) {
    return u"gyms/%1/product_sales_statistics/%2"_s.arg(gym, monthKey);
}

// Sales are a statistics subcollection of the month document, e.g.
// gyms/<gym>/product_sales_statistics/3_2025/statistics/sale-a.
QString salePath(const QString &saleId, const QString &gym = demoGym) {
    return monthPath(gym) + u"/statistics/"_s + saleId;
}

// Builds the six fields of a product, with currency RON and VAT group 5 fixed, so tests differ
// only in id, name, price and quantity; the price is always sent as a double, so 60 becomes
// doubleValue 60.
QJsonObject productFields(const QString &id, const QString &name, double price, qint64 quantity) {
    return {{u"id"_s, str(id)},
            {u"name"_s, str(name)},
            {u"currency"_s, str(u"RON"_s)},
            {u"price"_s, real(price)},
            {u"quantity"_s, integer(quantity)},
            {u"vatGroup"_s, integer(5)}};
}

} // namespace

// m_token, the demo administrator's token, is the default caller of every helper; m_otherToken
// administers only otherGym, and m_pendingToken belongs to the demo's pending administrator.
class TestInventorySalesStore : public QObject {
    Q_OBJECT

private:
    // Owned here, rebuilt in init before every slot and reset in cleanup.
    std::unique_ptr<LocalServicesFixture> m_services;
    QString m_token;
    QString m_otherToken;
    QString m_pendingToken;

    // Sends one document request. A null token (the default) means the demo administrator, while
    // an empty but non-null token such as u""_s is passed on as it is, and the tests expect that
    // to be refused with 401. An empty body is sent as no body at all, so GET and DELETE carry
    // none.
    LocalServicesFixture::Response send(const QByteArray &verb, const QString &path,
                                        const QJsonObject &body = {}, const QString &query = {},
                                        const QString &token = {}) {
        QUrl url = m_services->documentUrl(path);
        // In StrictMode a malformed query is not repaired, which is why the transaction id below
        // is percent-encoded before it is passed in.
        if (!query.isEmpty())
            url.setQuery(query, QUrl::StrictMode);
        const QString caller = token.isNull() ? m_token : token;
        if (body.isEmpty())
            return m_services->request(verb, url, QByteArray(), caller);
        return m_services->request(verb, url, body, caller);
    }
    // Posts a batch of writes to the commit call, which the tests expect to apply all of the
    // writes or none of them; with a transaction id, the commit is also checked against the
    // documents read in that transaction. The same null-versus-empty token rule as send applies.
    LocalServicesFixture::Response commit(const QJsonArray &writes, const QString &token = {},
                                          const QString &transaction = {}) {
        QJsonObject body{{u"writes"_s, writes}};
        if (!transaction.isEmpty())
            body.insert(u"transaction"_s, transaction);
        return m_services->request("POST", m_services->documentUrl({}, u"commit"_s), body,
                                   token.isNull() ? m_token : token);
    }
    // Reads as the demo administrator and returns the fields map; a missing or refused document
    // yields an empty object, so comparisons against it fail instead of crashing.
    QJsonObject fieldsOf(const QString &path) {
        return send("GET", path).object().value("fields"_L1).toObject();
    }

    // The month's counters merged into the month document (created when missing) and the sale
    // written whole, in one commit: what a sale stores.
    QJsonArray saleWrites(const QString &gym, const QString &saleId, double total,
                          const QString &paymentType) {
        // Only the counter named by the payment type receives the total; the other two are
        // incremented by integer zero. A first cash sale of 12.5 leaves cashSales at 12.5 and
        // cardSales and otherSales at integer 0.
        const auto amountFor = [&](const QString &type) {
            return type == paymentType ? real(total) : integer(0);
        };
        // The mask names only monthKey, so this write merges that one field and creates the month
        // document when absent, while the transforms add to the counters instead of overwriting
        // them; a missing counter starts from its increment.
        const QJsonObject month{
            {u"update"_s, QJsonObject{{u"name"_s, m_services->documentName(monthPath(gym))},
                                      {u"fields"_s, QJsonObject{{u"monthKey"_s, str(monthKey)}}}}},
            {u"updateMask"_s, QJsonObject{{u"fieldPaths"_s, QJsonArray{u"monthKey"_s}}}},
            {u"updateTransforms"_s,
             QJsonArray{
                 QJsonObject{{u"fieldPath"_s, u"noOfSales"_s}, {u"increment"_s, integer(1)}},
                 QJsonObject{{u"fieldPath"_s, u"grossSales"_s}, {u"increment"_s, real(total)}},
                 QJsonObject{{u"fieldPath"_s, u"cashSales"_s},
                             {u"increment"_s, amountFor(u"cash"_s)}},
                 QJsonObject{{u"fieldPath"_s, u"cardSales"_s},
                             {u"increment"_s, amountFor(u"card"_s)}},
                 QJsonObject{{u"fieldPath"_s, u"otherSales"_s},
                             {u"increment"_s, amountFor(u"other"_s)}},
             }}};
        // Without a mask, the sale replaces the whole sale document; it carries no line items
        // here, and largestSaleCommits adds them.
        const QJsonObject sale{
            {u"update"_s,
             QJsonObject{{u"name"_s, m_services->documentName(salePath(saleId, gym))},
                         {u"fields"_s, QJsonObject{{u"saleId"_s, str(saleId)},
                                                   {u"paymentType"_s, str(paymentType)},
                                                   {u"total"_s, real(total)}}}}}};
        // The month write comes first and the sale second; callers index the sale as element 1 to
        // swap or extend it.
        return {month, sale};
    }

private Q_SLOTS:
    void init() {
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_token = m_services->idTokenFor(LocalServicesFixture::demoAdminUid());
        m_pendingToken = m_services->idTokenFor(LocalServicesFixture::demoPendingAdminUid());
        // The second gym is written first and then given an administrator, whose token stands
        // throughout for a signed-in caller from another gym.
        QVERIFY(m_services->writeDocument(u"gyms/"_s + otherGym, {{u"name"_s, otherGym}}));
        m_otherToken = m_services->createAdmin(u"other@example.com"_s, {otherGym}).idToken;
        // Checked again because the seeding calls ran after the first check.
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
    }
    void cleanup() { m_services.reset(); }

    // The demo gym's products as the inventory lists them, and who may list them.
    void listingTheInventory() {
        const QString inventory = u"gyms/%1/inventory"_s.arg(demoGym);
        const auto listed = send("GET", inventory);
        QCOMPARE(listed.status, 200);
        const QJsonArray documents = listed.object().value("documents"_L1).toArray();
        // A range rather than an exact count, so the seed's size is not pinned; the seed must
        // still hold exactly one product at zero stock, exactly one without a VAT group, and at
        // least two below 10.
        QVERIFY2(documents.size() >= 8 && documents.size() <= 12,
                 qPrintable(QString::number(documents.size())));
        int low = 0;
        int empty = 0;
        int withoutGroup = 0;
        for (const auto &document : documents) {
            const QJsonObject fields = document.toObject().value("fields"_L1).toObject();
            // An absent or non-integer quantity reads as an empty string and so as 0, which would
            // count toward both low and empty.
            const qint64 quantity = fields.value("quantity"_L1)
                                        .toObject()
                                        .value("integerValue"_L1)
                                        .toString()
                                        .toLongLong();
            low += quantity < 10 ? 1 : 0;
            empty += quantity == 0 ? 1 : 0;
            withoutGroup += fields.contains("vatGroup"_L1) ? 0 : 1;
            QVERIFY(fields.contains("id"_L1) && fields.contains("currency"_L1));
        }
        QVERIFY(low >= 2);
        QCOMPARE(empty, 1);
        QCOMPARE(withoutGroup, 1);

        // An empty token gets 401; a signed-in administrator of another gym and a pending
        // administrator both get 403.
        QCOMPARE(send("GET", inventory, {}, {}, u""_s).status, 401);
        QCOMPARE(send("GET", inventory, {}, {}, m_otherToken).status, 403);
        QCOMPARE(send("GET", inventory, {}, {}, m_pendingToken).status, 403);
    }

    // A new product is written whole; writing it again replaces every field.
    void settingAProductWhole() {
        const QString path = productPath(u"new-product"_s);
        QJsonObject fields = productFields(u"new-product"_s, u"Creatine"_s, 89.9, 12);
        // The extra field shows that the second write replaces rather than merges: it must be gone
        // afterwards.
        fields.insert(u"note"_s, str(u"dropped by the next whole write"_s));
        QCOMPARE(send("PATCH", path, {{u"fields"_s, fields}}).status, 200);
        QCOMPARE(fieldsOf(path), fields);

        const QJsonObject replaced = productFields(u"new-product"_s, u"Creatine 300 g"_s, 95, 11);
        QCOMPARE(send("PATCH", path, {{u"fields"_s, replaced}}).status, 200);
        QCOMPARE(fieldsOf(path), replaced);

        // The refused write reuses the first field set, so an unchanged read shows that nothing
        // from it was applied.
        const auto refused = send("PATCH", path, {{u"fields"_s, fields}}, {}, m_otherToken);
        QCOMPARE(refused.status, 403);
        QCOMPARE(fieldsOf(path), replaced);
    }

    // An edit changes only the fields it names, and fails on a product deleted meanwhile.
    void maskedUpdate() {
        const QString path = productPath(u"edited"_s);
        const QJsonObject stored = productFields(u"edited"_s, u"Gloves"_s, 60, 5);
        QCOMPARE(send("PATCH", path, {{u"fields"_s, stored}}).status, 200);

        // Repeating updateMask.fieldPaths names each field to change; currentDocument.exists=true
        // makes the write fail with NOT_FOUND instead of creating the product, as the ghost case
        // checks.
        const QString mask =
            u"updateMask.fieldPaths=price&updateMask.fieldPaths=quantity&currentDocument.exists=true"_s;
        const auto edited = send(
            "PATCH", path,
            {{u"fields"_s, QJsonObject{{u"price"_s, real(65.5)}, {u"quantity"_s, integer(7)}}}},
            mask);
        QCOMPARE(edited.status, 200);
        // Expected: price 60 becomes 65.5 and quantity 5 becomes 7, while id, name, currency and
        // vatGroup keep their stored values.
        QJsonObject expected = stored;
        expected.insert(u"price"_s, real(65.5));
        expected.insert(u"quantity"_s, integer(7));
        QCOMPARE(fieldsOf(path), expected);

        const QString ghost = productPath(u"deleted-meanwhile"_s);
        const auto missing =
            send("PATCH", ghost, {{u"fields"_s, QJsonObject{{u"price"_s, real(1)}}}}, mask);
        QCOMPARE(missing.status, 404);
        QCOMPARE(missing.errorStatus(), u"NOT_FOUND"_s);
        // The failed precondition creates nothing.
        QCOMPARE(send("GET", ghost).status, 404);
    }

    // Another gym's administrator gets 403 and the product stays readable; after the demo
    // administrator deletes it, reads return 404.
    void deletingAProduct() {
        const QString path = productPath(u"removed"_s);
        QCOMPARE(send("PATCH", path, {{u"fields"_s, productFields(u"removed"_s, u"Band"_s, 20, 1)}})
                     .status,
                 200);
        QCOMPARE(send("DELETE", path, {}, {}, m_otherToken).status, 403);
        QCOMPARE(send("GET", path).status, 200);
        QCOMPARE(send("DELETE", path).status, 200);
        QCOMPARE(send("GET", path).status, 404);
    }

    // The month's counters (on a month without a document yet) and the sale in one commit; a
    // second sale adds to the counters; a commit with a refused write stores neither part.
    void saleAndMonthCountersInOneCommit() {
        // The month must start absent, so the first commit shows the merge creating it.
        QCOMPARE(send("GET", monthPath()).status, 404);
        QCOMPARE(commit(saleWrites(demoGym, u"sale-a"_s, 12.5, u"cash"_s)).status, 200);
        QJsonObject month = fieldsOf(monthPath());
        QCOMPARE(month.value("monthKey"_L1).toObject(), str(monthKey));
        QCOMPARE(month.value("noOfSales"_L1).toObject(), integer(1));
        QCOMPARE(month.value("grossSales"_L1).toObject(), real(12.5));
        QCOMPARE(month.value("cashSales"_L1).toObject(), real(12.5));
        QCOMPARE(month.value("cardSales"_L1).toObject(), integer(0));
        QCOMPARE(month.value("otherSales"_L1).toObject(), integer(0));
        QCOMPARE(fieldsOf(salePath(u"sale-a"_s)).value("total"_L1).toObject(), real(12.5));

        QCOMPARE(commit(saleWrites(demoGym, u"sale-b"_s, 0.3, u"card"_s)).status, 200);
        month = fieldsOf(monthPath());
        QCOMPARE(month.value("noOfSales"_L1).toObject(), integer(2));
        // The double sum 12.5 + 0.3 is compared exactly, so the server's increment must give the
        // same double.
        QCOMPARE(month.value("grossSales"_L1).toObject(), real(12.5 + 0.3));
        QCOMPARE(month.value("cardSales"_L1).toObject(), real(0.3));
        QCOMPARE(month.value("cashSales"_L1).toObject(), real(12.5));

        // The sale would land in a gym the caller does not administer: nothing is written.
        QJsonArray mixed = saleWrites(demoGym, u"sale-c"_s, 5, u"other"_s);
        // Keeps the demo month write but replaces the sale with one addressed to otherGym, so the
        // single refused write must roll back the month counters too.
        mixed[1] = saleWrites(otherGym, u"sale-c"_s, 5, u"other"_s)[1];
        QCOMPARE(commit(mixed).status, 403);
        QCOMPARE(fieldsOf(monthPath()), month);
        QCOMPARE(send("GET", salePath(u"sale-c"_s)).status, 404);

        // An empty token gets 401 and another gym's token gets 403; in both cases the month keeps
        // the two earlier sales.
        QCOMPARE(commit(saleWrites(demoGym, u"sale-d"_s, 5, u"other"_s), u""_s).status, 401);
        QCOMPARE(commit(saleWrites(demoGym, u"sale-d"_s, 5, u"other"_s), m_otherToken).status, 403);
        QCOMPARE(fieldsOf(monthPath()), month);
    }

    // The largest sale a desk stores: a line for each of 498 products, with the month's
    // counters and the products' stock, one commit of 500 writes. It stays within the bounds of
    // a commit's index entries and weight (a few percent of them).
    void largestSaleCommits() {
        // 498 stock edits plus the month and sale writes make the 500 writes checked below.
        constexpr int lines = 498;
        QJsonArray products;
        QJsonArray items;
        // The total is 498 × 2.5 = 1245, all paid by card.
        QJsonArray writes = saleWrites(demoGym, u"sale-large"_s, lines * 2.5, u"card"_s);
        for (int i = 0; i < lines; ++i) {
            const QString id = u"line-%1"_s.arg(i);
            // The products are created first because every stock write below requires its document
            // to exist.
            products.append(QJsonObject{
                {u"update"_s,
                 QJsonObject{
                     {u"name"_s, m_services->documentName(productPath(id))},
                     {u"fields"_s, productFields(id, u"Protein bar %1"_s.arg(i), 2.5, 100)}}}});
            // Each line item is a map of eight fields; together they become the sale's items
            // array.
            items.append(QJsonObject{
                {u"mapValue"_s,
                 QJsonObject{{u"fields"_s, QJsonObject{{u"productId"_s, str(id)},
                                                       {u"name"_s, str(u"Protein bar %1"_s.arg(i))},
                                                       {u"type"_s, str(u"product"_s)},
                                                       {u"quantity"_s, integer(1)},
                                                       {u"unitPrice"_s, real(2.5)},
                                                       {u"originalPrice"_s, str(u"2.5"_s)},
                                                       {u"lineTotal"_s, real(2.5)},
                                                       {u"vatGroup"_s, integer(5)}}}}}});
            // Lowers each product's stock from 100 to 99, masked to quantity and conditional on
            // the product existing.
            writes.append(QJsonObject{
                {u"update"_s,
                 QJsonObject{{u"name"_s, m_services->documentName(productPath(id))},
                             {u"fields"_s, QJsonObject{{u"quantity"_s, integer(99)}}}}},
                {u"updateMask"_s, QJsonObject{{u"fieldPaths"_s, QJsonArray{u"quantity"_s}}}},
                {u"currentDocument"_s, QJsonObject{{u"exists"_s, true}}}});
        }
        // Stored first, in a separate commit of 498 writes.
        QCOMPARE(commit(products).status, 200);
        // Nested QJsonObject values come back as copies, so each level is modified and written
        // back up to the array.
        QJsonObject sale = writes[1].toObject();
        QJsonObject saleUpdate = sale.value("update"_L1).toObject();
        QJsonObject saleFields = saleUpdate.value("fields"_L1).toObject();
        saleFields.insert(u"items"_s,
                          QJsonObject{{u"arrayValue"_s, QJsonObject{{u"values"_s, items}}}});
        saleUpdate.insert(u"fields"_s, saleFields);
        sale.insert(u"update"_s, saleUpdate);
        writes[1] = sale;
        QCOMPARE(writes.size(), 500);

        const auto stored = commit(writes);
        QCOMPARE(stored.status, 200);
        // Checking the last product shows that the whole batch was applied, not just a prefix.
        QCOMPARE(fieldsOf(productPath(u"line-497"_s)).value("quantity"_L1).toObject(), integer(99));
        QCOMPARE(fieldsOf(salePath(u"sale-large"_s))
                     .value("items"_L1)
                     .toObject()
                     .value("arrayValue"_L1)
                     .toObject()
                     .value("values"_L1)
                     .toArray()
                     .size(),
                 lines);
    }

    // A product's price and stock from any signed-in client, written whole (a new product) or
    // by an edit's masked update: what the inventory's forms take is stored, anything else is
    // refused with 400 and leaves the product as it was.
    void productValues_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonObject>("value");
        QTest::addColumn<int>("status");

        // Price accepts a double or an integer from 0 to 1,000,000 in whole cents; quantity
        // accepts a whole number from 0 to 1,000,000, even when sent as a double. The rows test
        // each limit from both sides, plus non-finite and text values.
        QTest::newRow("price -1e308") << u"price"_s << real(-1e308) << 400;
        QTest::newRow("price a cent below 0") << u"price"_s << real(-0.01) << 400;
        QTest::newRow("price whole below 0") << u"price"_s << integer(-5) << 400;
        QTest::newRow("price 1e+20") << u"price"_s << real(1e20) << 400;
        QTest::newRow("price a cent above the most") << u"price"_s << real(1'000'000.01) << 400;
        QTest::newRow("price of three decimals") << u"price"_s << real(12.345) << 400;
        // Non-finite doubles are written as strings, since JSON numbers cannot carry them.
        QTest::newRow("price NaN")
            << u"price"_s << QJsonObject{{u"doubleValue"_s, u"NaN"_s}} << 400;
        QTest::newRow("price Infinity")
            << u"price"_s << QJsonObject{{u"doubleValue"_s, u"Infinity"_s}} << 400;
        QTest::newRow("price as text") << u"price"_s << str(u"12"_s) << 400;
        QTest::newRow("price 0") << u"price"_s << real(0) << 200;
        QTest::newRow("price to the cent") << u"price"_s << real(12.34) << 200;
        // 0.1 + 0.2 is not exactly 0.3 in doubles, yet the row expects 200, so the cent check must
        // tolerate floating-point error.
        QTest::newRow("price a sum of reals to the cent (0.1 + 0.2)")
            << u"price"_s << real(0.1 + 0.2) << 200;
        QTest::newRow("price the most") << u"price"_s << integer(1'000'000) << 200;
        QTest::newRow("price a cent below the most") << u"price"_s << real(999'999.99) << 200;

        // The int64 extremes are written as text directly; both lie far outside the stock range
        // and must be refused like -1 and 1,000,001.
        QTest::newRow("quantity -2^63")
            << u"quantity"_s << QJsonObject{{u"integerValue"_s, u"-9223372036854775808"_s}} << 400;
        QTest::newRow("quantity -1") << u"quantity"_s << integer(-1) << 400;
        QTest::newRow("quantity one above the most") << u"quantity"_s << integer(1'000'001) << 400;
        QTest::newRow("quantity 2^63 - 1")
            << u"quantity"_s << QJsonObject{{u"integerValue"_s, u"9223372036854775807"_s}} << 400;
        QTest::newRow("quantity of a fraction") << u"quantity"_s << real(2.5) << 400;
        QTest::newRow("quantity as text") << u"quantity"_s << str(u"5"_s) << 400;
        QTest::newRow("quantity 0") << u"quantity"_s << integer(0) << 200;
        QTest::newRow("quantity the most") << u"quantity"_s << integer(1'000'000) << 200;
        QTest::newRow("quantity whole as a real") << u"quantity"_s << real(3) << 200;
    }
    void productValues() {
        QFETCH(QString, field);
        QFETCH(QJsonObject, value);
        QFETCH(int, status);

        // A new product written whole.
        const QString created = productPath(u"created"_s);
        // Only the row's field differs from an otherwise valid product, so the status depends on
        // that field alone.
        QJsonObject fields = productFields(u"created"_s, u"Creatine"_s, 89.9, 12);
        fields.insert(field, value);
        const auto whole = send("PATCH", created, {{u"fields"_s, fields}});
        QCOMPARE(whole.status, status);
        if (status == 400) {
            QCOMPARE(whole.errorStatus(), u"INVALID_ARGUMENT"_s);
            // The error message must quote the offending field's name.
            QVERIFY2(whole.errorMessage().contains(u'"' + field + u'"'),
                     qPrintable(whole.errorMessage()));
            // A refused create leaves no document behind.
            QCOMPARE(send("GET", created).status, 404);
        } else {
            QCOMPARE(fieldsOf(created).value(field).toObject(), value);
        }

        // An edit of a stored product: only the field, over a masked update.
        const QString edited = productPath(u"edited"_s);
        const QJsonObject stored = productFields(u"edited"_s, u"Gloves"_s, 60, 5);
        QCOMPARE(send("PATCH", edited, {{u"fields"_s, stored}}).status, 200);
        // The same value sent as a masked edit of that one field must get the same status as the
        // whole write.
        const auto update =
            send("PATCH", edited, {{u"fields"_s, QJsonObject{{field, value}}}},
                 u"updateMask.fieldPaths=%1&currentDocument.exists=true"_s.arg(field));
        QCOMPARE(update.status, status);
        QJsonObject expected = stored;
        if (status == 200)
            expected.insert(field, value);
        QCOMPARE(fieldsOf(edited), expected);

        // Another gym's administrator learns nothing of the values: the gym is refused first.
        const auto rival =
            send("PATCH", productPath(u"rival"_s), {{u"fields"_s, fields}}, {}, m_otherToken);
        // Always 403, even for rows whose values are valid, so the gym check comes before any
        // value check.
        QCOMPARE(rival.status, 403);
    }

    // The stock as the point of sale and the edit form write it: a sale lowers it in the commit
    // that stores the sale, also from a stock stored above the range (written before the range
    // held), and an edit of the name keeps a price stored out of range. A stock raised above the
    // range, or brought below 0 by an increment, is refused, and with it the whole commit.
    void stockAsTheDesksWriteIt() {
        const QString path = productPath(u"old-stock"_s);
        // Seeded with writeDocument rather than send, with price 1e20 and stock 5,000,000, both
        // values a send of the product is refused for.
        QVERIFY(m_services->writeDocument(path, {{u"id"_s, u"old-stock"_s},
                                                 {u"name"_s, u"Water"_s},
                                                 {u"currency"_s, u"RON"_s},
                                                 {u"price"_s, 1e20},
                                                 {u"quantity"_s, 5'000'000}}));
        const auto lowerStock = [&](qint64 quantity) {
            return QJsonObject{
                {u"update"_s,
                 QJsonObject{{u"name"_s, m_services->documentName(path)},
                             {u"fields"_s, QJsonObject{{u"quantity"_s, integer(quantity)}}}}},
                {u"updateMask"_s, QJsonObject{{u"fieldPaths"_s, QJsonArray{u"quantity"_s}}}},
                {u"currentDocument"_s, QJsonObject{{u"exists"_s, true}}}};
        };
        QJsonArray sale = saleWrites(demoGym, u"sale-old-stock"_s, 4, u"cash"_s);
        // Lowering from 5,000,000 to 4,999,999 is accepted even though it stays above the range,
        // because the stock goes down.
        sale.append(lowerStock(4'999'999));
        QCOMPARE(commit(sale).status, 200);
        QCOMPARE(fieldsOf(path).value("quantity"_L1).toObject(), integer(4'999'999));
        QCOMPARE(send("GET", salePath(u"sale-old-stock"_s)).status, 200);

        // Masked to the name, so the stored price of 1e20 is neither sent nor checked and the edit
        // succeeds.
        const auto renamed =
            send("PATCH", path, {{u"fields"_s, QJsonObject{{u"name"_s, str(u"Still water"_s)}}}},
                 u"updateMask.fieldPaths=name"_s);
        QCOMPARE(renamed.status, 200);

        QJsonArray raising = saleWrites(demoGym, u"sale-raising"_s, 4, u"cash"_s);
        // Writing 5,000,000 raises the stock from 4,999,999 and is refused; the sale and month
        // writes in the same commit are dropped with it.
        raising.append(lowerStock(5'000'000));
        // Snapshot of the counters after the first sale, compared again after the refused commit.
        const QJsonObject month = fieldsOf(monthPath());
        const auto refused = commit(raising);
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.errorStatus(), u"INVALID_ARGUMENT"_s);
        QCOMPARE(fieldsOf(path).value("quantity"_L1).toObject(), integer(4'999'999));
        QCOMPARE(fieldsOf(monthPath()), month);
        QCOMPARE(send("GET", salePath(u"sale-raising"_s)).status, 404);

        const QString counted = productPath(u"counted"_s);
        QCOMPARE(
            send("PATCH", counted, {{u"fields"_s, productFields(u"counted"_s, u"Bar"_s, 9, 10)}})
                .status,
            200);
        // Builds a commit of a single transform write that adds to the stored quantity without
        // sending a new value.
        const auto increment = [&](qint64 by) {
            return QJsonArray{QJsonObject{
                {u"transform"_s,
                 QJsonObject{{u"document"_s, m_services->documentName(counted)},
                             {u"fieldTransforms"_s,
                              QJsonArray{QJsonObject{{u"fieldPath"_s, u"quantity"_s},
                                                     {u"increment"_s, integer(by)}}}}}}}};
        };
        // From 10, an increment of -11 would end at -1 and 1,000,000 at 1,000,010, both out of
        // range; -10 ends at exactly 0 and is stored.
        QCOMPARE(commit(increment(-11)).status, 400);
        QCOMPARE(commit(increment(1'000'000)).status, 400);
        QCOMPARE(fieldsOf(counted).value("quantity"_L1).toObject(), integer(10));
        QCOMPARE(commit(increment(-10)).status, 200);
        QCOMPARE(fieldsOf(counted).value("quantity"_L1).toObject(), integer(0));
    }

    // A stock read in a transaction and changed by another desk before the commit: ABORTED,
    // and the other desk's value stays.
    void transactionAbortsWhenAReadProductChanged() {
        const QString path = productPath(u"contended"_s);
        QCOMPARE(
            send("PATCH", path, {{u"fields"_s, productFields(u"contended"_s, u"Bar"_s, 9, 10)}})
                .status,
            200);
        // The returned transaction id is a string; reading the product with it records the read
        // that the commit is checked against.
        const auto begin = m_services->request(
            "POST", m_services->documentUrl({}, u"beginTransaction"_s), QJsonObject(), m_token);
        QCOMPARE(begin.status, 200);
        const QString transaction = begin.object().value("transaction"_L1).toString();
        // Percent-encoded because send sets the query in StrictMode.
        QCOMPARE(send("GET", path, {},
                      u"transaction="_s + QString::fromLatin1(QUrl::toPercentEncoding(transaction)))
                     .status,
                 200);

        // Another desk sets the stock to 8 outside the transaction, between the read and the
        // commit.
        QCOMPARE(send("PATCH", path, {{u"fields"_s, QJsonObject{{u"quantity"_s, integer(8)}}}},
                      u"updateMask.fieldPaths=quantity"_s)
                     .status,
                 200);
        const QJsonArray lowerStock{QJsonObject{
            {u"update"_s, QJsonObject{{u"name"_s, m_services->documentName(path)},
                                      {u"fields"_s, QJsonObject{{u"quantity"_s, integer(9)}}}}},
            {u"updateMask"_s, QJsonObject{{u"fieldPaths"_s, QJsonArray{u"quantity"_s}}}}}};
        // The transactional commit finds that its read document has changed and returns 409
        // ABORTED without writing 9.
        const auto aborted = commit(lowerStock, {}, transaction);
        QCOMPARE(aborted.status, 409);
        QCOMPARE(aborted.errorStatus(), u"ABORTED"_s);
        QCOMPARE(fieldsOf(path).value("quantity"_L1).toObject(), integer(8));
    }
};

// Runs every slot under a QCoreApplication rather than a GUI application.
QTEST_GUILESS_MAIN(TestInventorySalesStore)
#include "tst_inventory_sales_store.moc"
