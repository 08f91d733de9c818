// The sales reports over real HTTP: the subscription payments recorded for a month's report and
// the point of sale's sales, their months, lists and totals, the default month, the decoding of
// the query, the refusals, and the test setting that holds or fails a chosen reply.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include "backend/subscription_sales.h"
#include "local_services_fixture.h"
#include "plain_json.h"

using namespace Qt::StringLiterals;
namespace sales = tavrix::local_services::subscription_sales;

namespace {

const QString subscriptionsPath = u"/gym/v1/tavrix/get-subscriptions-sales"_s;
const QString pointOfSalePath = u"/gym/v1/tavrix/get-point-of-sales"_s;

QString currentMonthKey() {
    return tavrix::local_services::plain_json::monthKey(QDate::currentDate());
}

QJsonObject payment(const QString &title, const QString &price, const QString &type,
                    const QString &when) {
    return {
        {u"userName"_s, u"Ana"_s},       {u"userEmail"_s, u"ana@example.com"_s},
        {u"subscriptionTitle"_s, title}, {u"subscriptionPrice"_s, price},
        {u"subscriptionSessions"_s, 10}, {u"dateOfPayment"_s, QJsonObject{{u"$timestamp"_s, when}}},
        {u"transactionType"_s, type}};
}

QJsonObject sale(const QString &id, const QString &type, double total, const QString &when) {
    return {
        {u"saleId"_s, id},
        {u"createdAt"_s, QJsonObject{{u"$timestamp"_s, when}}},
        {u"paymentType"_s, type},
        {u"total"_s, QJsonObject{{u"$double"_s, total}}},
        {u"currency"_s, u"RON"_s},
        {u"soldByAdminId"_s, u"a1"_s},
        {u"soldByAdminName"_s, u"Ana"_s},
        {u"items"_s, QJsonArray{QJsonObject{{u"productId"_s, u"p1"_s},
                                            {u"name"_s, u"Bar"_s},
                                            {u"type"_s, u"product"_s},
                                            {u"quantity"_s, 1},
                                            {u"unitPrice"_s, QJsonObject{{u"$double"_s, total}}},
                                            {u"originalPrice"_s, u"x"_s},
                                            {u"lineTotal"_s, QJsonObject{{u"$double"_s, total}}},
                                            {u"vatGroup"_s, 1}}}}};
}

QStringList texts(const QJsonValue &value) {
    QStringList list;
    for (const QJsonValue &each : value.toArray())
        list.append(each.toString());
    return list;
}

} // namespace

class TestSalesRoutes : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LocalServicesFixture> m_services;
    QString m_admin;
    QString m_plusAdmin;
    QString m_otherAdmin;
    QString m_stranger;
    QString m_pending;

    QUrl reportUrl(const QString &path, const QString &gym, const QString &month = {}) const {
        QUrl url = m_services->backendUrl(path);
        QString query;
        if (!gym.isNull())
            query = u"gymName="_s + QString::fromLatin1(QUrl::toPercentEncoding(gym));
        if (!month.isEmpty())
            query += u"&mKey="_s + month;
        url.setQuery(query, QUrl::StrictMode);
        return url;
    }

    LocalServicesFixture::Response get(const QString &path, const QString &gym,
                                       const QString &month = {}, const QString &token = {}) {
        return m_services->request("GET", reportUrl(path, gym, month), QByteArray(),
                                   token.isNull() ? m_admin : token);
    }

    void writePayment(const QString &gym, const QString &month, const QString &id,
                      const QJsonObject &fields) {
        QVERIFY(m_services->writeDocument(u"gyms/%1/subscriptions_sales/%2"_s.arg(gym, month),
                                          {{u"monthKey"_s, month}}));
        QVERIFY(m_services->writeDocument(
            u"gyms/%1/subscriptions_sales/%2/payments/%3"_s.arg(gym, month, id), fields));
    }

    void writeSale(const QString &gym, const QString &month, const QJsonObject &fields) {
        QVERIFY(m_services->writeDocument(u"gyms/%1/product_sales_statistics/%2"_s.arg(gym, month),
                                          {{u"monthKey"_s, month}}));
        QVERIFY(
            m_services->writeDocument(u"gyms/%1/product_sales_statistics/%2/statistics/%3"_s.arg(
                                          gym, month, fields.value("saleId"_L1).toString()),
                                      fields));
    }

private Q_SLOTS:
    void initTestCase() {
        m_services = std::make_unique<LocalServicesFixture>(
            LocalServicesFixture::Options{.useDemoSeed = false});
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_admin = m_services->createAdmin(u"a@example.com"_s, {u"Gym A"_s, u"Empty Gym"_s}).idToken;
        m_plusAdmin = m_services->createAdmin(u"p@example.com"_s, {u"Fit+Fun"_s}).idToken;
        m_otherAdmin = m_services->createAdmin(u"o@example.com"_s, {u"Gym B"_s}).idToken;
        m_pending = m_services->createAdmin(u"w@example.com"_s, {u"Gym A"_s}, false).idToken;
        m_stranger = m_services->createUser(u"s@example.com"_s).idToken;

        writePayment(u"Gym A"_s, u"12_2025"_s, u"p1"_s,
                     payment(u"Monthly"_s, u"150 RON"_s, u"Card"_s, u"2025-12-30T10:00:00Z"_s));
        writePayment(u"Gym A"_s, u"12_2025"_s, u"p2"_s,
                     payment(u"Student"_s, u"99,50 RON"_s, u"Cash"_s, u"2025-12-03T10:00:00Z"_s));
        writePayment(u"Gym A"_s, u"12_2025"_s, u"p3"_s,
                     payment(u"Monthly"_s, u"150 RON"_s, u"Card"_s, u"2025-12-31T10:00:00Z"_s));
        writePayment(u"Gym A"_s, u"1_2026"_s, u"p4"_s,
                     payment(u"Day"_s, u"RON 25"_s, u"Cash"_s, u"2026-01-02T10:00:00Z"_s));
        writePayment(u"Gym A"_s, u"9_2025"_s, u"p5"_s,
                     payment(u"Day"_s, u"0.1 RON"_s, u"Card"_s, u"2025-09-02T10:00:00Z"_s));
        writePayment(u"Gym A"_s, u"9_2025"_s, u"p6"_s,
                     payment(u"Day"_s, u"0.2 RON"_s, u"Card"_s, u"2025-09-03T10:00:00Z"_s));
        // A month document without payments is no month with sales.
        QVERIFY(m_services->writeDocument(u"gyms/Gym A/subscriptions_sales/2_2026"_s,
                                          {{u"monthKey"_s, u"2_2026"_s}}));

        writeSale(u"Gym A"_s, u"11_2025"_s,
                  sale(u"s1"_s, u"card"_s, 25, u"2025-11-04T10:00:00Z"_s));
        writeSale(u"Gym A"_s, u"11_2025"_s,
                  sale(u"s2"_s, u"cash"_s, 19.5, u"2025-11-05T10:00:00Z"_s));
        writeSale(u"Gym A"_s, u"11_2025"_s,
                  sale(u"s3"_s, u"other"_s, 0.1, u"2025-11-06T10:00:00Z"_s));
        writeSale(u"Gym A"_s, u"11_2025"_s,
                  sale(u"s4"_s, u"other"_s, 0.2, u"2025-11-07T10:00:00Z"_s));
        writeSale(u"Gym A"_s, u"11_2025"_s,
                  sale(u"s5"_s, u"barter"_s, 5, u"2025-11-07T10:00:00Z"_s));
        writeSale(u"Gym A"_s, u"2_2026"_s, sale(u"s6"_s, u"card"_s, 10, u"2026-02-01T10:00:00Z"_s));
        writeSale(u"Fit+Fun"_s, u"3_2025"_s,
                  sale(u"s7"_s, u"cash"_s, 7, u"2025-03-01T10:00:00Z"_s));
        writePayment(u"Fit+Fun"_s, u"3_2025"_s, u"p7"_s,
                     payment(u"Plus"_s, u"70 RON"_s, u"Card"_s, u"2025-03-01T10:00:00Z"_s));
    }

    void cleanup() { m_services->services().clearReplyRules(); }

    void refusals_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("gym"); // null: no parameter
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<int>("status");
        for (const QString &path : {subscriptionsPath, pointOfSalePath}) {
            const QByteArray name = path.section(u'/', -1).toLatin1();
            QTest::newRow(QByteArray(name + ": no token").constData())
                << path << u"Gym A"_s << QString() << QString() << 401;
            QTest::newRow(QByteArray(name + ": no gym").constData())
                << path << QString() << QString() << u"admin"_s << 400;
            QTest::newRow(QByteArray(name + ": empty gym").constData())
                << path << u""_s << QString() << u"admin"_s << 400;
            QTest::newRow(QByteArray(name + ": not a month key").constData())
                << path << u"Gym A"_s << u"13_2025"_s << u"admin"_s << 400;
            QTest::newRow(QByteArray(name + ": another gym's administrator").constData())
                << path << u"Gym A"_s << QString() << u"other"_s << 403;
            QTest::newRow(QByteArray(name + ": administrator not approved").constData())
                << path << u"Gym A"_s << QString() << u"pending"_s << 403;
            QTest::newRow(QByteArray(name + ": no administrator").constData())
                << path << u"Gym A"_s << QString() << u"stranger"_s << 403;
            QTest::newRow(QByteArray(name + ": a gym with a slash").constData())
                << path << u"Gym A/x"_s << QString() << u"admin"_s << 403;
        }
    }

    void refusals() {
        QFETCH(QString, path);
        QFETCH(QString, gym);
        QFETCH(QString, month);
        QFETCH(QString, caller);
        QFETCH(int, status);
        const QHash<QString, QString> tokens{{u"admin"_s, m_admin},
                                             {u"other"_s, m_otherAdmin},
                                             {u"pending"_s, m_pending},
                                             {u"stranger"_s, m_stranger}};
        const auto reply = m_services->request("GET", reportUrl(path, gym, month), QByteArray(),
                                               tokens.value(caller));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(false));
    }

    // Without a month the newest with payments; the months newest first across the turn of the
    // year; the lists by card and in cash, newest first, with texts and backend timestamps.
    void subscriptionsOfTheNewestMonth() {
        const auto reply = get(subscriptionsPath, u"Gym A"_s);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(true));
        const QJsonObject data = reply.object().value("data"_L1).toObject();
        QCOMPARE(texts(data.value("availableMonths"_L1)),
                 (QStringList{u"1_2026"_s, u"12_2025"_s, u"9_2025"_s}));
        QCOMPARE(data.value("monthKey"_L1).toString(), u"1_2026"_s);
        const QJsonArray cash = data.value("cash"_L1).toArray();
        QCOMPARE(cash.size(), 1);
        QCOMPARE(data.value("card"_L1).toArray().size(), 0);
        const QJsonObject entry = cash.first().toObject();
        QCOMPARE(entry.value("subscriptionSessions"_L1), QJsonValue(u"10"_s));
        QCOMPARE(entry.value("subscriptionRestrictedHour"_L1), QJsonValue());
        QCOMPARE(entry.value("dateOfPayment"_L1).toObject().value("_seconds"_L1).toDouble(),
                 double(QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC).toSecsSinceEpoch()));
        QCOMPARE(entry.value("dateOfPayment"_L1).toObject().value("_nanoseconds"_L1).toDouble(),
                 0.0);
        // A price that begins with the currency counts as nothing.
        QCOMPARE(data.value("statistics"_L1).toObject().value("totalSales"_L1).toDouble(), 0.0);
    }

    void subscriptionsOfAMonth() {
        const auto reply = get(subscriptionsPath, u"Gym A"_s, u"12_2025"_s);
        QCOMPARE(reply.status, 200);
        const QJsonObject data = reply.object().value("data"_L1).toObject();
        QCOMPARE(data.value("monthKey"_L1).toString(), u"12_2025"_s);
        const QJsonArray card = data.value("card"_L1).toArray();
        QCOMPARE(card.size(), 2);
        // Newest first.
        QVERIFY(card.at(0).toObject().value("dateOfPayment"_L1)["_seconds"_L1].toDouble() >
                card.at(1).toObject().value("dateOfPayment"_L1)["_seconds"_L1].toDouble());
        const QJsonObject statistics = data.value("statistics"_L1).toObject();
        QCOMPARE(statistics.value("cardSalesCounter"_L1).toInt(), 2);
        QCOMPARE(statistics.value("cashSalesCounter"_L1).toInt(), 1);
        QCOMPARE(statistics.value("totalSalesCounter"_L1).toInt(), 3);
        QCOMPARE(statistics.value("cardSalesTotal"_L1).toDouble(), 300.0);
        QCOMPARE(statistics.value("cashSalesTotal"_L1).toDouble(), 99.5);
        QCOMPARE(statistics.value("totalSales"_L1).toDouble(), 399.5);

        // Sums to two decimals: 0.1 + 0.2 is 0.3.
        const auto september = get(subscriptionsPath, u"Gym A"_s, u"9_2025"_s);
        QCOMPARE(september.object()["data"_L1]["statistics"_L1]["cardSalesTotal"_L1].toDouble(),
                 0.3);
    }

    void emptyMonthGivesZerosAndEmptyLists_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("gym");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("expectedMonth");
        QTest::newRow("subscriptions, a month without payments")
            << subscriptionsPath << u"Gym A"_s << u"5_2025"_s << u"5_2025"_s;
        QTest::newRow("subscriptions, a gym without any: this month")
            << subscriptionsPath << u"Empty Gym"_s << QString() << currentMonthKey();
        QTest::newRow("point of sale, a month without sales")
            << pointOfSalePath << u"Gym A"_s << u"5_2025"_s << u"5_2025"_s;
        QTest::newRow("point of sale, a gym without any: this month")
            << pointOfSalePath << u"Empty Gym"_s << QString() << currentMonthKey();
    }

    void emptyMonthGivesZerosAndEmptyLists() {
        QFETCH(QString, path);
        QFETCH(QString, gym);
        QFETCH(QString, month);
        QFETCH(QString, expectedMonth);
        const auto reply = get(path, gym, month);
        QCOMPARE(reply.status, 200);
        const QJsonObject data = reply.object().value("data"_L1).toObject();
        QCOMPARE(data.value("monthKey"_L1).toString(), expectedMonth);
        for (const auto list : {"card"_L1, "cash"_L1})
            QCOMPARE(data.value(list), QJsonValue(QJsonArray()));
        const QJsonObject statistics = data.value("statistics"_L1).toObject();
        QVERIFY(!statistics.isEmpty());
        for (auto it = statistics.begin(); it != statistics.end(); ++it)
            QCOMPARE(it.value().toDouble(-1), 0.0);
    }

    void pointOfSaleMonth() {
        const auto latest = get(pointOfSalePath, u"Gym A"_s);
        QCOMPARE(latest.status, 200);
        QJsonObject data = latest.object().value("data"_L1).toObject();
        QCOMPARE(texts(data.value("availableMonths"_L1)), (QStringList{u"2_2026"_s, u"11_2025"_s}));
        QCOMPARE(data.value("monthKey"_L1).toString(), u"2_2026"_s);

        data = get(pointOfSalePath, u"Gym A"_s, u"11_2025"_s).object().value("data"_L1).toObject();
        QCOMPARE(data.value("card"_L1).toArray().size(), 1);
        QCOMPARE(data.value("cash"_L1).toArray().size(), 1);
        const QJsonArray other = data.value("other"_L1).toArray();
        QCOMPARE(other.size(), 2);
        // Newest first; the sale's fields as the sale reader takes them.
        const QJsonObject newest = other.first().toObject();
        QCOMPARE(newest.value("saleId"_L1).toString(), u"s4"_s);
        QVERIFY(newest.value("createdAt"_L1).toObject().contains("_seconds"_L1));
        QCOMPARE(newest.value("items"_L1)[0]["quantity"_L1].toDouble(), 1.0);
        const QJsonObject statistics = data.value("statistics"_L1).toObject();
        QCOMPARE(statistics.value("otherSalesTotal"_L1).toDouble(), 0.3);
        QCOMPARE(statistics.value("otherSalesCounter"_L1).toInt(), 2);
        // The sale of an unknown payment type is in no list and no total.
        QCOMPARE(statistics.value("totalSalesCounter"_L1).toInt(), 4);
        QCOMPARE(statistics.value("totalSales"_L1).toDouble(), 44.8);
    }

    // "+" encoded as %2B reaches the server as a plus, not a blank.
    void gymNameWithPlusIsDecoded_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("subscriptions") << subscriptionsPath;
        QTest::newRow("point of sale") << pointOfSalePath;
    }

    void gymNameWithPlusIsDecoded() {
        QFETCH(QString, path);
        const auto reply = get(path, u"Fit+Fun"_s, {}, m_plusAdmin);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object()["data"_L1]["monthKey"_L1].toString(), u"3_2025"_s);
        QCOMPARE(reply.object()["data"_L1]["statistics"_L1]["totalSalesCounter"_L1].toInt(), 1);
    }

    // What the payment update records reaches the report: the month from the payment's date.
    void recordedPaymentIsReported() {
        sales::SubscriptionPayment paid;
        paid.userName = u"Radu"_s;
        paid.userEmail = u"radu@example.com"_s;
        paid.subscriptionTitle = u"Morning"_s;
        paid.subscriptionPrice = u"120 RON"_s;
        paid.subscriptionSessions = u"12"_s;
        paid.subscriptionRestrictedHour = u"06:00-12:00"_s;
        paid.transactionType = u"Cash"_s;
        paid.paidAtMicros = QDateTime(QDate(2025, 4, 10), QTime(12, 0)).toMSecsSinceEpoch() * 1000;
        QCOMPARE(sales::monthKeyOf(paid.paidAtMicros), u"4_2025"_s);
        QString error;
        QVERIFY2(m_services->services().applyWrites(sales::recordWrites(u"Gym A"_s, paid), &error),
                 qPrintable(error));

        const auto reply = get(subscriptionsPath, u"Gym A"_s, u"4_2025"_s);
        const QJsonObject data = reply.object().value("data"_L1).toObject();
        QVERIFY(texts(data.value("availableMonths"_L1)).contains(u"4_2025"_s));
        const QJsonArray cash = data.value("cash"_L1).toArray();
        QCOMPARE(cash.size(), 1);
        const QJsonObject entry = cash.first().toObject();
        QCOMPARE(entry.value("userName"_L1).toString(), u"Radu"_s);
        QCOMPARE(entry.value("subscriptionTitle"_L1).toString(), u"Morning"_s);
        QCOMPARE(entry.value("subscriptionRestrictedHour"_L1).toString(), u"06:00-12:00"_s);
        QCOMPARE(entry.value("transactionType"_L1).toString(), u"Cash"_s);
        QCOMPARE(entry.value("dateOfPayment"_L1)["_seconds"_L1].toDouble(),
                 double(paid.paidAtMicros / 1000000));
    }

    void monthKeys_data() {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("across a year")
            << QStringList{u"11_2025"_s, u"1_2026"_s, u"12_2025"_s, u"2_2024"_s}
            << QStringList{u"1_2026"_s, u"12_2025"_s, u"11_2025"_s, u"2_2024"_s};
        QTest::newRow("repeats and other texts")
            << QStringList{u"3_2025"_s, u"03_2025"_s, u"3_2025"_s, u"13_2025"_s, u"x"_s, u""_s}
            << QStringList{u"3_2025"_s};
    }

    void monthKeys() {
        QFETCH(QStringList, given);
        QFETCH(QStringList, sorted);
        QCOMPARE(sales::newestFirst(given), sorted);
    }

    // A held reply waits for its release, so a later request is answered first; a failed one
    // comes back as the status set.
    void replyRulesHoldAndFail() {
        auto &services = m_services->services();
        services.holdBackendReplies(subscriptionsPath, {{u"mKey"_s, u"12_2025"_s}});
        QNetworkAccessManager network;
        QNetworkRequest held(reportUrl(subscriptionsPath, u"Gym A"_s, u"12_2025"_s));
        held.setRawHeader("Authorization", "Bearer " + m_admin.toUtf8());
        std::unique_ptr<QNetworkReply> heldReply(network.get(held));
        const auto other = get(subscriptionsPath, u"Gym A"_s, u"1_2026"_s);
        QCOMPARE(other.status, 200);
        QVERIFY(!heldReply->isFinished());
        // Released once held: the request may still be on its way to the rule.
        int released = 0;
        QTRY_VERIFY((released += services.releaseHeldReplies()) > 0);
        QCOMPARE(released, 1);
        QTRY_VERIFY(heldReply->isFinished());
        QCOMPARE(heldReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

        services.failBackendReplies(pointOfSalePath, {}, 500);
        const auto failed = get(pointOfSalePath, u"Gym A"_s);
        QCOMPARE(failed.status, 500);
        QCOMPARE(failed.object().value("success"_L1), QJsonValue(false));
        services.clearReplyRules();
        QCOMPARE(get(pointOfSalePath, u"Gym A"_s).status, 200);
    }
};

QTEST_GUILESS_MAIN(TestSalesRoutes)
#include "tst_sales_routes.moc"
