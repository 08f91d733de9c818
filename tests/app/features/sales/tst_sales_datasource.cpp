/*
 * Checks the sales data source against a loopback HTTP server. Each case sets the server's single
 * reply and builds an HTTP client on the server's URL, then a data source on that client. It then
 * waits on the returned task through taskResult and inspects both the recorded request and the
 * parsed envelope. The two helpers write reply JSON as raw bytes, so a case can splice its own
 * lists, or a sale the reader rejects, into an otherwise valid body.
 */
#include <QTest>

#include "core/network_requests/tavrix_http_client.h"
#include "features/sales/data/sales_datasource.h"
#include "task_result.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a valid point-of-sale body whose data object ends right after monthKey. `lists` is pasted
// in before the closing braces, so it must be empty or start with a comma, as the callers' `,
// "card": [...]` does.
QByteArray pointOfSaleReply(const QByteArray &lists) {
    return R"({"success": true, "data": {"availableMonths": ["3_2025", "2_2025"],
        "statistics": {"cardSalesCounter": 4.0, "totalSales": 44.5}, "monthKey": "3_2025")" +
           lists + "}}";
}

// One sale object with a fixed total, timestamp and seller. Only the id and the payment type vary,
// so a case can put in a payment type the reader refuses.
QByteArray sale(const QByteArray &id, const QByteArray &paymentType) {
    return R"({"saleId": ")" + id + R"(", "createdAt": {"_seconds": 1741000000, "_nanoseconds": 0},
        "paymentType": ")" +
           paymentType + R"(", "total": 19.5, "currency": "RON",
        "soldByAdminId": "a", "soldByAdminName": "Ana", "items": []})";
}

} // namespace

/// The sales reports' requests and the reading of their replies, against a loopback server
/// that answers what each case sets up.
class TestSalesDatasource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a gym and a month with the exact request target the server must record. The
    // month adds mKey only when it is not empty.
    void queryCarriesTheGymAndTheMonthWhenGiven_data() {
        QTest::addColumn<QString>("gym");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("no month") << u"Gym A"_s << QString()
                                  << QByteArray(
                                         "/gym/v1/tavrix/get-point-of-sales?gymName=Gym%20A");
        QTest::newRow("a month") << u"Gym A"_s << u"3_2025"_s
                                 << QByteArray("/gym/v1/tavrix/get-point-of-sales"
                                               "?gymName=Gym%20A&mKey=3_2025");
        // Plus, ampersand and slash would split or reshape the query, so they must arrive as %2B,
        // %26 and %2F, and spaces must arrive as %20 rather than a plus.
        QTest::newRow("plus, ampersand and slash")
            << u"Fit+Fun & Co/2"_s << QString()
            << QByteArray("/gym/v1/tavrix/get-point-of-sales?gymName=Fit%2BFun%20%26%20Co%2F2");
        // An empty gym does not drop the key: gymName still goes out with no value.
        QTest::newRow("no gym") << QString() << QString()
                                << QByteArray("/gym/v1/tavrix/get-point-of-sales?gymName=");
    }

    void queryCarriesTheGymAndTheMonthWhenGiven() {
        QFETCH(QString, gym);
        QFETCH(QString, month);
        QFETCH(QByteArray, target);
        TinyHttpServer server;
        server.setReply(200, pointOfSaleReply({}));
        TavrixHttpClient client(server.url(), {});
        SalesDatasource datasource(&client);
        const auto reply = taskResult(datasource.getPointOfSales(gym, month));
        QVERIFY(reply.success);
        // Exactly one GET must reach the server, so the target compared next is the only one sent.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, QByteArray("GET"));
        QCOMPARE(server.requests().first().target, target);
    }

    void pointOfSaleReplyIsReadWithItsLists() {
        TinyHttpServer server;
        // The card list holds one sale and the other list holds two. No cash key is sent, and that
        // must read as an empty cash list.
        server.setReply(200, pointOfSaleReply(R"(, "card": [)" + sale("c1", "card") +
                                              R"(], "other": [)" + sale("o1", "other") + ", " +
                                              sale("o2", "other") + "]"));
        TavrixHttpClient client(server.url(), {});
        SalesDatasource datasource(&client);
        const auto reply = taskResult(datasource.getPointOfSales(u"Gym A"_s, u"3_2025"_s));
        QVERIFY(reply.success);
        QVERIFY(reply.data);
        QCOMPARE(reply.data->availableMonths, (QStringList{u"3_2025"_s, u"2_2025"_s}));
        QCOMPARE(reply.data->monthKey, u"3_2025"_s);
        // A counter sent as 4.0 reads as 4; keys not sent stay absent.
        QCOMPARE(reply.data->statistics.cardSalesCounter, std::optional<qint64>(4));
        QCOMPARE(reply.data->statistics.totalSales, std::optional(44.5));
        QCOMPARE(reply.data->statistics.otherSalesTotal, std::nullopt);
        QVERIFY(reply.data->cash.isEmpty());
        QStringList ids;
        // allSales() must give the card sale before the two other sales, each list in its sent
        // order, so the ids read c1, o1, o2.
        for (const ProductSale &each : reply.data->allSales())
            ids.append(each.saleId);
        QCOMPARE(ids, (QStringList{u"c1"_s, u"o1"_s, u"o2"_s}));
        // Only the type-name prefix of toString() is pinned, so the field text after it may change
        // freely.
        QVERIFY(reply.data->toString().startsWith(u"GetPointOfSalesResponse(availableMonths: "_s));
    }

    void subscriptionReplyWithoutListsHasEmptyOnes() {
        TinyHttpServer server;
        // card is sent as null and cash is left out; both must read as empty lists. An empty
        // statistics object must equal a default-built model.
        server.setReply(200, R"({"success": true, "data": {"availableMonths": [],
            "statistics": {}, "monthKey": "1_2026", "card": null}})");
        TavrixHttpClient client(server.url(), {});
        SalesDatasource datasource(&client);
        // No month is given, so the target checked below carries no mKey.
        const auto reply = taskResult(datasource.getSubscriptionsSales(u"Gym A"_s, {}));
        QVERIFY(reply.success);
        QVERIFY(reply.data);
        QVERIFY(reply.data->card.isEmpty());
        QVERIFY(reply.data->cash.isEmpty());
        QCOMPARE(reply.data->statistics, SubscriptionPaymentStatisticsModel{});
        QCOMPARE(server.requests().first().target,
                 QByteArray("/gym/v1/tavrix/get-subscriptions-sales?gymName=Gym%20A"));
    }

    // Whatever goes wrong comes back as a failed envelope without data, never as an error; a
    // reply read in part counts as a failure as a whole.
    void failuresGiveAFailedEnvelope_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::newRow("server error") << 500 << QByteArray(R"({"success": false})") << false;
        QTest::newRow("refused") << 403 << QByteArray(R"({"success": false})") << false;
        QTest::newRow("not an object") << 200 << QByteArray("[1]") << false;
        // monthKey and statistics are both required: a body missing either one fails even though
        // success is true.
        QTest::newRow("no month key")
            << 200
            << QByteArray(R"({"success": true, "data": {"availableMonths": [], "statistics": {}}})")
            << false;
        QTest::newRow("no statistics")
            << 200
            << QByteArray(
                   R"({"success": true, "data": {"availableMonths": [], "monthKey": "1_2026"}})")
            << false;
        // A number inside availableMonths is not turned into text; it fails the reply.
        QTest::newRow("a month that is not a text")
            << 200 << QByteArray(R"({"success": true, "data": {"availableMonths": [3],
                "statistics": {}, "monthKey": "1_2026"}})")
            << false;
        // The same helper that reads fine elsewhere fails here only because of its payment type.
        QTest::newRow("a sale paid in an unknown way")
            << 200 << pointOfSaleReply(R"(, "card": [)" + sale("c1", "voucher") + "]") << false;
        // Kept as the backend sent it: the controller keeps the reply it holds.
        QTest::newRow("success without data") << 200 << QByteArray(R"({"success": true})") << true;
    }

    void failuresGiveAFailedEnvelope() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        TinyHttpServer server;
        server.setReply(status, body);
        TavrixHttpClient client(server.url(), {});
        SalesDatasource datasource(&client);
        const auto reply = taskResult(datasource.getPointOfSales(u"Gym A"_s, {}));
        QCOMPARE(reply.success, success);
        // No row yields data, not even the one whose success stays true.
        QVERIFY(!reply.data);
    }

    void withoutBackendClientEveryRequestFails() {
        // With no client at all, the request still completes with a failed envelope instead of
        // crashing or hanging.
        SalesDatasource datasource(nullptr);
        const auto reply = taskResult(datasource.getSubscriptionsSales(u"Gym A"_s, {}));
        QVERIFY(!reply.success);
        QVERIFY(!reply.data);
    }

    void equalRepliesHashAlikeAndOrderMatters() {
        // Equality and qHash must agree for equal replies. Card lists compare element by element
        // in order, so swapping two sales makes the replies differ.
        GetPointOfSalesResponse first;
        first.monthKey = u"3_2025"_s;
        ProductSale a;
        a.saleId = u"a"_s;
        ProductSale b;
        b.saleId = u"b"_s;
        first.card = {a, b};
        GetPointOfSalesResponse second = first;
        QCOMPARE(first, second);
        QCOMPARE(qHash(first), qHash(second));
        second.card = {b, a};
        QVERIFY(first != second);
    }
};

QTEST_GUILESS_MAIN(TestSalesDatasource)
#include "tst_sales_datasource.moc"
