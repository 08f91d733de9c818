// Recording a member's payment over real HTTP: the refusals, the paid day by period, the entry,
// history and discount of the member, the partner of a plan for two, and the notification the
// application sends next.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "local_services_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// The route of every payment in this test.
const QString updatePaymentPath = u"/user/v1/tavrix/update-payment"_s;
// The route the application calls after a payment to push a message to a device token.
const QString notificationPath = u"/notifications/v1/tavrix/send-notification-to-token"_s;
// Entries of a user belong to this gym when their "name" matches. The report query and the payment
// body both use it.
const QString demoGym = u"Tavrix Demo Gym"_s;
// The monthly sales report, read back through the backend as the owner.
const QString salesPath = u"/gym/v1/tavrix/get-subscriptions-sales"_s;

// A valid body with every key the route expects. Refusal rows change one key each through with().
// The period is a double because JSON numbers are doubles.
QJsonObject paymentBody(const QString &uid, qint64 period) {
    return {{u"subscriptionPrice"_s, u"135.0 RON"_s},
            {u"subscriptionRestrictedHour"_s, QJsonValue::Null},
            {u"subscriptionSessions"_s, QJsonValue::Null},
            {u"subscriptionTitle"_s, u"Standard"_s},
            {u"transactionType"_s, u"Cash"_s},
            {u"userEmail"_s, u"someone@example.com"_s},
            {u"userName"_s, u"Someone"_s},
            {u"uid"_s, uid},
            {u"isExtendPayment"_s, false},
            {u"isPaymentOnlyForThisGym"_s, false},
            {u"applyDiscount"_s, false},
            {u"isUpdateForPartner"_s, false},
            {u"subscriptionCode"_s, u"5a0f5a3e-6a7e-4c2b-9a57-6f0d7c1b2a01"_s},
            {u"period"_s, static_cast<double>(period)},
            {u"gymName"_s, demoGym},
            {u"subscriptionStartDate"_s, u"2024-03-05T22:00:00.000Z"_s}};
}

// Returns a changed copy. QJsonValue::Undefined removes the key, which is how the "key missing"
// row drops isExtendPayment.
QJsonObject with(QJsonObject body, const QString &key, const QJsonValue &value) {
    if (value.isUndefined())
        body.remove(key);
    else
        body.insert(key, value);
    return body;
}

/// The local date of a stored `{"$timestamp": "..."}`.
QDate localDateOf(const QJsonValue &stored) {
    // Stored instants are objects of the form {"$timestamp": "ISO with ms"}.
    const QString text = stored.toObject().value("$timestamp"_L1).toString();
    // Converted to local time before taking the date. For example, 2024-03-05T22:00:00.000Z is
    // 2024-03-06 at UTC+2.
    return QDateTime::fromString(text, Qt::ISODateWithMs).toLocalTime().date();
}

/// The sale of `email` among `sales`; empty when there is none.
QJsonObject saleOf(const QJsonArray &sales, const QString &email) {
    // The first sale with this exact address. Each discount row pays with its own address, so it
    // finds only its own sale.
    for (const QJsonValue &sale : sales) {
        if (sale["userEmail"_L1] == QJsonValue(email))
            return sale.toObject();
    }
    // An empty object, which callers test with isEmpty().
    return {};
}

// An invalid QDateTime when the key is absent or does not parse.
QDateTime instantOf(const QJsonValue &stored) {
    return QDateTime::fromString(stored.toObject().value("$timestamp"_L1).toString(),
                                 Qt::ISODateWithMs);
}

/// The user's last entry of the demo gym, in plain JSON.
QJsonObject demoEntryOf(const QJsonObject &user) {
    // Empty when the user has no entry for the demo gym.
    QJsonObject found;
    // Only the demo gym's entries are matched, by name.
    for (const QJsonValue &entry : user.value("gym_subscriptions"_L1).toArray()) {
        if (entry.toObject().value("name"_L1).toString() == demoGym)
            found = entry.toObject();
    }
    return found;
}

} // namespace

// One fixture is built in initTestCase and shared by every slot. Payments for the same members,
// member-06 above all, build up across slots, so checks compare with counts read just before, or
// set the stored values first.
class TestPaymentRoutes : public QObject {
    Q_OBJECT

private:
    // Made once for the whole run. The unique_ptr frees it when the test object is destroyed.
    std::unique_ptr<LocalServicesFixture> m_services;
    // ID token of the demo gym's administrator. Most payments are made with it.
    QString m_owner;
    // ID token of an administrator of another gym only.
    QString m_otherGymAdmin;
    // ID token of the demo administrator who has not been approved.
    QString m_pending;

    // An empty token sends the request without one, as the "no token" row needs.
    LocalServicesFixture::Response pay(const QJsonObject &body, const QString &token) {
        return m_services->request("POST", m_services->backendUrl(updatePaymentPath), body, token);
    }

    // The stored user as plain JSON, or an empty object when there is none.
    QJsonObject user(const QString &uid) {
        return m_services->plainDocument(u"users/"_s + uid).value_or(QJsonObject());
    }

    /// This month's cash payments in the subscription sales report of the demo gym.
    QJsonArray cashSalesThisMonth() {
        // The report is keyed by the current month, so sales made now must appear in it.
        const QDate today = QDate::currentDate();
        QUrl url = m_services->backendUrl(salesPath);
        // The month key is "month_year" without padding. For example, March 2024 is "3_2024".
        // Spaces in the gym name go as %20, and StrictMode keeps the query as written.
        url.setQuery(u"gymName="_s + QString::fromLatin1(QUrl::toPercentEncoding(demoGym)) +
                         u"&mKey="_s + QString::number(today.month()) + u'_' +
                         QString::number(today.year()),
                     QUrl::StrictMode);
        const auto reply = m_services->request("GET", url, QByteArray(), m_owner);
        // A refused report reads as no sales.
        return reply.status == 200 ? reply.object()["data"_L1]["cash"_L1].toArray() : QJsonArray();
    }

private Q_SLOTS:
    void initTestCase() {
        // A fixture with the demo seed, which provides the members, gym and administrators used
        // below.
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_owner = m_services->idTokenFor(LocalServicesFixture::demoAdminUid());
        m_pending = m_services->idTokenFor(LocalServicesFixture::demoPendingAdminUid());
        // An administrator made only for "Other Gym".
        m_otherGymAdmin = m_services->createAdmin(u"other@example.com"_s, {u"Other Gym"_s}).idToken;
        // Checked again, because createAdmin can leave the fixture invalid.
        QVERIFY(m_services->isValid());
    }

    void refusals_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<int>("status");

        // The valid base for every row, paying for member-06.
        const QJsonObject good = paymentBody(u"member-06"_s, 30);
        // No token is 401. A token without rights over the gym is 403.
        QTest::newRow("no token") << good << QString() << 401;
        QTest::newRow("administrator of another gym") << good << u"other"_s << 403;
        QTest::newRow("administrator not approved") << good << u"pending"_s << 403;
        // A gym nobody administers is refused like a foreign one.
        QTest::newRow("gym of nobody")
            << with(good, u"gymName"_s, u"Nowhere"_s) << u"owner"_s << 403;
        // 404 for a uid that has no user.
        QTest::newRow("unknown user") << with(good, u"uid"_s, u"nobody"_s) << u"owner"_s << 404;
        QTest::newRow("empty user id") << with(good, u"uid"_s, u""_s) << u"owner"_s << 404;
        // A uid with a slash is expected to give 404, like an unknown user.
        QTest::newRow("user id with a slash")
            << with(good, u"uid"_s, u"member-06/x"_s) << u"owner"_s << 404;
        // A period must be a whole number from 1 up. Zero, negative, text, fractional, null and
        // very large values are all 400.
        QTest::newRow("period 0") << with(good, u"period"_s, 0) << u"owner"_s << 400;
        QTest::newRow("period -1") << with(good, u"period"_s, -1) << u"owner"_s << 400;
        QTest::newRow("period a text") << with(good, u"period"_s, u"30"_s) << u"owner"_s << 400;
        QTest::newRow("period not whole") << with(good, u"period"_s, 1.5) << u"owner"_s << 400;
        QTest::newRow("period null")
            << with(good, u"period"_s, QJsonValue::Null) << u"owner"_s << 400;
        QTest::newRow("period of centuries")
            << with(good, u"period"_s, 1'000'000) << u"owner"_s << 400;
        // Every key of the body must be present.
        QTest::newRow("key missing")
            << with(good, u"isExtendPayment"_s, QJsonValue::Undefined) << u"owner"_s << 400;
        // Sessions must be a number or null.
        QTest::newRow("sessions a text")
            << with(good, u"subscriptionSessions"_s, u"10"_s) << u"owner"_s << 400;
        // A flag given as the text "true" is not a boolean.
        QTest::newRow("flag a text")
            << with(good, u"applyDiscount"_s, u"true"_s) << u"owner"_s << 400;
        // The start date must be a date.
        QTest::newRow("start no date")
            << with(good, u"subscriptionStartDate"_s, u"yesterday"_s) << u"owner"_s << 400;
        // The title may not be null, unlike sessions and restricted hour.
        QTest::newRow("title null")
            << with(good, u"subscriptionTitle"_s, QJsonValue::Null) << u"owner"_s << 400;
        // What is no amount; any finite amount of at least 0 is taken (discountSpentInTheReport).
        for (const QString &price : {u"NaN RON"_s, u"-0.01 RON"_s, u"abc RON"_s, u"inf RON"_s,
                                     u"1e308 RON"_s, u"99.99.1 RON"_s, u" 5 RON"_s}) {
            // Refused prices: NaN, negative, letters, infinity, 1e308, two decimal points, and a
            // leading space. The tag names the price with %s.
            QTest::addRow("price \"%s\"", qPrintable(price))
                << with(good, u"subscriptionPrice"_s, price) << u"owner"_s << 400;
        }
        // Values the member's history would keep for good, bounded as a plan's are.
        const QString long1001(1001, u'x');
        // Each of these texts at 1001 characters is refused. boundsTaken shows 1000 is accepted.
        for (const QString &key : {u"subscriptionCode"_s, u"subscriptionTitle"_s, u"userName"_s,
                                   u"userEmail"_s, u"subscriptionRestrictedHour"_s}) {
            QTest::addRow("%s of 1001 characters", qPrintable(key))
                << with(good, key, long1001) << u"owner"_s << 400;
        }
        // 1001 emoji are 2002 UTF-16 units, but are counted and refused as 1001 characters.
        QTest::newRow("subscriptionCode of 1001 emoji")
            << with(good, u"subscriptionCode"_s, u"\U0001F4AA"_s.repeated(1001)) << u"owner"_s
            << 400;
        // 2^53, the first whole double beyond exact integers, is refused.
        QTest::newRow("2^53 sessions")
            << with(good, u"subscriptionSessions"_s, 9007199254740992.0) << u"owner"_s << 400;
        // One above the largest accepted count of 1,000,000.
        QTest::newRow("a million and one sessions")
            << with(good, u"subscriptionSessions"_s, 1'000'001) << u"owner"_s << 400;
        // A negative session count is refused.
        QTest::newRow("-1 sessions")
            << with(good, u"subscriptionSessions"_s, -1) << u"owner"_s << 400;
    }

    // The longest texts and the most sessions a plan holds are taken. Texts are counted in
    // characters, as a person counts them: an emoji outside the basic plane (two UTF-16 units)
    // is one.
    void boundsTaken_data() {
        // Plain ASCII, one UTF-16 unit per character.
        QTest::addColumn<QString>("character");
        QTest::newRow("letters") << u"x"_s;
        // One code point stored as two UTF-16 units.
        QTest::newRow("emoji") << u"\U0001F4AA"_s;
    }
    void boundsTaken() {
        QFETCH(QString, character);
        QJsonObject body = paymentBody(u"member-06"_s, 30);
        // For emoji, 2000 UTF-16 units that must count as 1000 characters.
        const QString long1000 = character.repeated(1000);
        body.insert(u"subscriptionCode"_s, long1000);
        body.insert(u"subscriptionTitle"_s, long1000);
        body.insert(u"userName"_s, long1000);
        // The largest accepted session count.
        body.insert(u"subscriptionSessions"_s, 1'000'000);
        // The whole body at the limits is accepted.
        QCOMPARE(pay(body, m_owner).status, 200);
        const QJsonObject entry = demoEntryOf(user(u"member-06"_s));
        // toInteger reads the stored whole number exactly.
        QCOMPARE(entry.value("numberOfSessions"_L1).toInteger(), 1'000'000);
        // The title is stored under subscriptionTypeName.
        QCOMPARE(entry.value("subscriptionTypeName"_L1).toString(), long1000);
    }

    // Nothing of a refused payment is written.
    void refusals() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, caller);
        QFETCH(int, status);
        // An unknown caller, the empty one, gives an empty token.
        const QHash<QString, QString> tokens{
            {u"owner"_s, m_owner}, {u"other"_s, m_otherGymAdmin}, {u"pending"_s, m_pending}};
        // A snapshot of the member before the payment, to compare afterwards.
        const QJsonObject before = user(u"member-06"_s);
        const auto reply = pay(body, tokens.value(caller));
        QCOMPARE(reply.status, status);
        // Every refusal replies with success false.
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(false));
        // Nothing was written.
        QCOMPARE(user(u"member-06"_s), before);
    }

    // The paid day is local midnight today plus the period: the application sends 1 for a range
    // that ends today as for one that ends tomorrow, so both run to tomorrow.
    void paidDayByPeriod_data() {
        QTest::addColumn<qint64>("period");
        QTest::addColumn<int>("daysFromToday");

        // Period 1 gives tomorrow at local midnight.
        QTest::newRow("range ends today (period 1)") << qint64(1) << 1;
        QTest::newRow("range ends tomorrow (period 1)") << qint64(1) << 1;
        QTest::newRow("range ends the day after (period 2)") << qint64(2) << 2;
        // 30 days gives the midnight 30 days from today.
        QTest::newRow("thirty days") << qint64(30) << 30;
        // Days are counted, not months or years.
        QTest::newRow("a leap year") << qint64(366) << 366;
    }

    void paidDayByPeriod() {
        QFETCH(qint64, period);
        QFETCH(int, daysFromToday);
        // Today is read before paying, and the paid day is counted from it.
        const QDate today = QDate::currentDate();
        const auto reply = pay(paymentBody(u"member-06"_s, period), m_owner);
        QCOMPARE(reply.status, 200);
        const QJsonObject entry = demoEntryOf(user(u"member-06"_s));
        // Compared as a local instant at midnight, not just as a date.
        const QDateTime nextPayment = instantOf(entry.value("next_payment"_L1)).toLocalTime();
        // Both sides are local time, so the hour must be exactly 00:00.
        QCOMPARE(nextPayment, QDateTime(today.addDays(daysFromToday), QTime(0, 0)));
    }

    // The member's entry takes the plan, the sessions and the dates; the payment joins the end of
    // the history; the reply names the member with the entry as written.
    void paymentRecorded() {
        // One second of slack, so instants stamped during the payment are never earlier than this.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        // The history size before paying, because the seed and earlier slots may already have
        // added payments.
        const int paymentsBefore =
            demoEntryOf(user(u"member-03"_s)).value("payment"_L1).toArray().size();
        QJsonObject body = paymentBody(u"member-03"_s, 60);
        body.insert(u"subscriptionTitle"_s, u"10 sessions"_s);
        body.insert(u"subscriptionSessions"_s, 10);
        // A code distinct from paymentBody's, so the history entry shows that this payment's code
        // was kept.
        body.insert(u"subscriptionCode"_s, u"5a0f5a3e-6a7e-4c2b-9a57-6f0d7c1b2a03"_s);
        body.insert(u"subscriptionStartDate"_s, u"2024-03-05T22:00:00.000Z"_s);
        const auto reply = pay(body, m_owner);
        QCOMPARE(reply.status, 200);

        const QJsonObject entry = demoEntryOf(user(u"member-03"_s));
        QCOMPARE(entry.value("subscriptionTypeName"_L1), QJsonValue(u"10 sessions"_s));
        // The session count from the body.
        QCOMPARE(entry.value("numberOfSessions"_L1), QJsonValue(10));
        // Today plus 60 days.
        QCOMPARE(localDateOf(entry.value("next_payment"_L1)), QDate::currentDate().addDays(60));
        // The start date is stored as the instant sent, not moved to local midnight.
        QCOMPARE(instantOf(entry.value("subscriptionStartDate"_L1)),
                 QDateTime(QDate(2024, 3, 5), QTime(22, 0), Qt::UTC));
        QVERIFY(instantOf(entry.value("last_payment"_L1)) >= before);
        const QJsonArray payments = entry.value("payment"_L1).toArray();
        // One payment appended.
        QCOMPARE(payments.size(), paymentsBefore + 1);
        // The new payment is last in the history.
        const QJsonObject last = payments.last().toObject();
        QCOMPARE(last.value("type"_L1), QJsonValue(u"Cash"_s));
        QCOMPARE(last.value("place"_L1), QJsonValue(demoGym));
        QCOMPARE(last.value("subscriptionCode"_L1),
                 QJsonValue(u"5a0f5a3e-6a7e-4c2b-9a57-6f0d7c1b2a03"_s));
        QVERIFY(instantOf(last.value("payment_date"_L1)) >= before);
        // No discount key when applyDiscount is false.
        QVERIFY(!last.contains("discountApplied"_L1));

        // The reply maps uids to entries in two groups: current user and partners.
        const QJsonObject updated = reply.object().value("gymSubscriptionsUpdated"_L1).toObject();
        // Not a plan for two, so the partner group is an empty object.
        QCOMPARE(updated.value("partnerSubscriptions"_L1), QJsonValue(QJsonObject()));
        const QJsonObject current = updated.value("currentUserSubscription"_L1).toObject();
        // Keyed by the member's uid alone.
        QCOMPARE(current.keys(), QStringList{u"member-03"_s});
        const QJsonObject replied = current.value("member-03"_L1).toObject();
        QCOMPARE(replied.value("subscriptionTypeName"_L1), QJsonValue(u"10 sessions"_s));
        // In the reply, instants carry "_seconds", unlike the stored {"$timestamp"} form.
        QVERIFY(replied.value("next_payment"_L1).toObject().contains("_seconds"_L1));
        // The reply's history has the same length as the stored one.
        QCOMPARE(replied.value("payment"_L1).toArray().size(), paymentsBefore + 1);
    }

    // The member's accumulated discount is spent on the payment and starts again from 0; without
    // the choice it stays.
    void discountApplied() {
        // member-07's seeded discount of 5 is kept when applyDiscount is false.
        const auto kept = pay(paymentBody(u"member-07"_s, 30), m_owner);
        QCOMPARE(kept.status, 200);
        // Stored as {"$double": n}. Indexing a missing key gives Undefined, which fails the
        // comparison.
        QCOMPARE(demoEntryOf(user(u"member-07"_s))["discountTotal"_L1]["$double"_L1],
                 QJsonValue(5));

        // member-02 spends its seeded discount of 12.5.
        const auto reply =
            pay(with(paymentBody(u"member-02"_s, 30), u"applyDiscount"_s, true), m_owner);
        QCOMPARE(reply.status, 200);
        const QJsonObject entry = demoEntryOf(user(u"member-02"_s));
        // Reset to 0 after spending.
        QCOMPARE(entry.value("discountTotal"_L1).toObject().value("$double"_L1), QJsonValue(0));
        const QJsonObject last = entry.value("payment"_L1).toArray().last().toObject();
        // The history records the amount spent.
        QCOMPARE(last.value("discountApplied"_L1), QJsonValue(12.5));
    }

    /// A stored real as plain JSON shows it: a number, or {"$double": n} for a whole one; -1
    /// for anything else.
    static double plainNumber(const QJsonValue &value) {
        // Reads {"$double": n} and plain numbers the same way.
        const QJsonValue number = value.isObject() ? value["$double"_L1] : value;
        // Anything else reads as -1, a value no row expects.
        return number.isDouble() ? number.toDouble() : -1;
    }

    // The month's report records what the member paid: the price less the discount spent on
    // it, never below 0; a payment without the choice, or a member without a discount, pays
    // the price as sent. The payment spends of the member's discount only what its price
    // takes, records that, and the rest stays the member's.
    void discountSpentInTheReport_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<bool>("applyDiscount");
        // An empty recorded text marks a row whose payment must be refused.
        QTest::addColumn<QString>("recorded"); // empty: the payment is refused, nothing recorded
        // An absent value means the payment must have no discountApplied key at all.
        QTest::addColumn<std::optional<double>>("applied"); // none: no discount spent
        // The discount the member holds after the payment.
        QTest::addColumn<double>("left");

        const std::optional<double> none;
        // 84.5 minus 30 is 54.5.
        QTest::newRow("plan's own discount, then the member's")
            << u"84.5 RON"_s << 30.0 << true << u"54.5 RON"_s << std::optional(30.0) << 0.0;
        // 95 minus 30 is recorded as "65.0 RON", with one decimal.
        QTest::newRow("whole amount")
            << u"95 RON"_s << 30.0 << true << u"65.0 RON"_s << std::optional(30.0) << 0.0;
        // 10.1 minus 0.2 is recorded as 9.9 to the cent, though doubles give 9.8999….
        QTest::newRow("to the cent")
            << u"10.1 RON"_s << 0.2 << true << u"9.9 RON"_s << std::optional(0.2) << 0.0;
        // "150,50" is read as 150.5, and 150.5 minus 30 is 120.5.
        QTest::newRow("comma as the decimal mark")
            << u"150,50 RON"_s << 30.0 << true << u"120.5 RON"_s << std::optional(30.0) << 0.0;
        // 20 minus 30 is never below 0. Only 20 is spent, and 10 stays.
        QTest::newRow("discount above the price")
            << u"20 RON"_s << 30.0 << true << u"0.0 RON"_s << std::optional(20.0) << 10.0;
        // 12.7 spent out of 30 leaves 17.3.
        QTest::newRow("discount above a price with cents")
            << u"12,7 RON"_s << 30.0 << true << u"0.0 RON"_s << std::optional(12.7) << 17.3;
        // An equal discount is spent entirely.
        QTest::newRow("discount equal to the price")
            << u"20 RON"_s << 20.0 << true << u"0.0 RON"_s << std::optional(20.0) << 0.0;
        // A free plan spends nothing. Its price text is recorded unchanged as "0 RON".
        QTest::newRow("discount above a free plan")
            << u"0 RON"_s << 30.0 << true << u"0 RON"_s << std::optional(0.0) << 30.0;
        // Without the choice, the price text is kept exactly as sent.
        QTest::newRow("not chosen") << u"95 RON"_s << 30.0 << false << u"95 RON"_s << none << 30.0;
        // Any finite amount of at least 0 is taken, and recorded to the cent.
        QTest::newRow("a double's remainder")
            << u"99.99000000000001 RON"_s << 0.0 << false << u"99.99 RON"_s << none << 0.0;
        // Rounded to 0.20 and written "0.2", with the comma turned into a dot.
        QTest::newRow("a double's remainder with a comma")
            << u"0,19999999999999998 RON"_s << 0.0 << false << u"0.2 RON"_s << none << 0.0;
        // 99.99000000000001 minus 30 is recorded as 69.99.
        QTest::newRow("a double's remainder less the discount")
            << u"99.99000000000001 RON"_s << 30.0 << true << u"69.99 RON"_s << std::optional(30.0)
            << 0.0;
        // 5e-7 rounds to 0 cents.
        QTest::newRow("exponent form")
            << u"5e-7 RON"_s << 0.0 << false << u"0.0 RON"_s << none << 0.0;
        // No currency: a plain amount with no decimals stays as sent.
        QTest::newRow("without currency") << u"120"_s << 0.0 << false << u"120"_s << none << 0.0;
        // 89.999999 rounds to 90.00 and is written "90.0".
        QTest::newRow("without currency, many decimals")
            << u"89.999999"_s << 0.0 << false << u"90.0"_s << none << 0.0;
        // Spending 0 is still recorded as 0, and the price stays as sent.
        QTest::newRow("nothing to spend")
            << u"95 RON"_s << 0.0 << true << u"95 RON"_s << std::optional(0.0) << 0.0;
        // A price with no amount is refused, and the discount is left alone.
        QTest::newRow("price without an amount")
            << u"free"_s << 30.0 << true << QString() << none << 30.0;
    }

    void discountSpentInTheReport() {
        QFETCH(QString, price);
        QFETCH(double, discount);
        QFETCH(bool, applyDiscount);
        QFETCH(QString, recorded);
        QFETCH(std::optional<double>, applied);
        QFETCH(double, left);
        // Always member-06. Its discount is set here, so earlier rows do not matter.
        const QString id = u"member-06"_s;
        // Read back, changed and written again, so the other entries stay as stored.
        QJsonObject stored = user(id);
        QJsonArray entries = stored.value("gym_subscriptions"_L1).toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QJsonObject entry = entries.at(i).toObject();
            if (entry.value("name"_L1).toString() == demoGym)
                entry.insert(u"discountTotal"_s, QJsonObject{{u"$double"_s, discount}});
            entries.replace(i, entry);
        }
        stored.insert(u"gym_subscriptions"_s, entries);
        // Written straight to the database, not through a route.
        QVERIFY(m_services->writeDocument(u"users/"_s + id, stored));

        const QString email =
            QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u"@example.com"_s;
        QJsonObject body = paymentBody(id, 30);
        body.insert(u"subscriptionPrice"_s, price);
        body.insert(u"applyDiscount"_s, applyDiscount);
        body.insert(u"userEmail"_s, email);
        // Reads the stored total after the payment.
        const auto discountLeft = [this, &id] {
            return plainNumber(demoEntryOf(user(id)).value("discountTotal"_L1));
        };
        // Refused rows check the status, that no sale was recorded, and that the discount is
        // untouched.
        if (recorded.isEmpty()) {
            QCOMPARE(pay(body, m_owner).status, 400);
            QVERIFY(saleOf(cashSalesThisMonth(), email).isEmpty());
            QCOMPARE(discountLeft(), left);
            return;
        }
        QCOMPARE(pay(body, m_owner).status, 200);
        // The report holds the amount actually paid, as text.
        QCOMPARE(saleOf(cashSalesThisMonth(), email).value("subscriptionPrice"_L1),
                 QJsonValue(recorded));
        QCOMPARE(discountLeft(), left);
        const QJsonObject last =
            demoEntryOf(user(id)).value("payment"_L1).toArray().last().toObject();
        // The amount spent is recorded only where a discount was applied.
        if (applied)
            QCOMPARE(plainNumber(last.value("discountApplied"_L1)), *applied);
        else
            QVERIFY(!last.contains("discountApplied"_L1));
    }

    // A user without an entry of the gym gets one, with the gym's code.
    void entryMadeWhenMissing() {
        // member-21 has no entry for the demo gym before this payment.
        const auto reply = pay(paymentBody(u"member-21"_s, 30), m_owner);
        QCOMPARE(reply.status, 200);
        const QJsonObject stored = user(u"member-21"_s);
        const QJsonObject entry = demoEntryOf(stored);
        // The new entry carries the gym's code, 1001.
        QCOMPARE(entry.value("code"_L1), QJsonValue(1001));
        QCOMPARE(entry.value("payment"_L1).toArray().size(), 1);
        // The gym's code joins the user's gymIds.
        QVERIFY(stored.value("gymIds"_L1).toArray().contains(QJsonValue(1001)));
        // Its entry of the other gym is left as it was.
        QCOMPARE(stored.value("gym_subscriptions"_L1).toArray().size(), 2);
    }

    // A plan for two: the user whose e-mail is the member's partner address pays alike, and is
    // named under partnerSubscriptions; the member's discount stays the member's.
    void partnerPaysAlike() {
        // A plan for two, paid through member-05.
        QJsonObject body = paymentBody(u"member-05"_s, 30);
        body.insert(u"isUpdateForPartner"_s, true);
        body.insert(u"subscriptionTitle"_s, u"Couple"_s);
        const auto reply = pay(body, m_owner);
        QCOMPARE(reply.status, 200);
        const QJsonObject updated = reply.object().value("gymSubscriptionsUpdated"_L1).toObject();
        // The payer is listed alone under current user.
        QCOMPARE(updated.value("currentUserSubscription"_L1).toObject().keys(),
                 QStringList{u"member-05"_s});
        // The partner found by the member's partner address is listed by uid.
        QCOMPARE(updated.value("partnerSubscriptions"_L1).toObject().keys(),
                 QStringList{u"partner-elena"_s});

        // The partner's entry takes the same plan and dates.
        const QJsonObject partnerEntry = demoEntryOf(user(u"partner-elena"_s));
        QCOMPARE(partnerEntry.value("subscriptionTypeName"_L1), QJsonValue(u"Couple"_s));
        QCOMPARE(localDateOf(partnerEntry.value("next_payment"_L1)),
                 QDate::currentDate().addDays(30));
        // The partner's history gains this payment as its only one.
        QCOMPARE(partnerEntry.value("payment"_L1).toArray().size(), 1);

        // Without a partner address nobody else is touched.
        const auto alone =
            pay(with(paymentBody(u"member-06"_s, 30), u"isUpdateForPartner"_s, true), m_owner);
        QCOMPARE(alone.status, 200);
        // The partner group stays an empty object.
        QCOMPARE(alone.object()["gymSubscriptionsUpdated"_L1]["partnerSubscriptions"_L1],
                 QJsonValue(QJsonObject()));
    }

    // Each recorded payment, a plan for two included, is one cash sale of its month in the
    // subscription sales report, with the sessions and hours as texts; a refused one is none.
    void paymentInTheMonthsSales() {
        // The count of this month's cash sales before the payments below.
        const int before = static_cast<int>(cashSalesThisMonth().size());
        // A refused payment adds no sale.
        QVERIFY(pay(with(paymentBody(u"member-06"_s, 30), u"period"_s, 0), m_owner).status == 400);
        QCOMPARE(cashSalesThisMonth().size(), before);

        QJsonObject body = paymentBody(u"member-05"_s, 30);
        body.insert(u"isUpdateForPartner"_s, true);
        body.insert(u"userName"_s, u"Elena Dumitru"_s);
        body.insert(u"userEmail"_s, u"elena.dumitru@example.com"_s);
        body.insert(u"subscriptionTitle"_s, u"Evenings for two"_s);
        body.insert(u"subscriptionPrice"_s, u"90.0 RON"_s);
        body.insert(u"subscriptionSessions"_s, 12);
        body.insert(u"subscriptionRestrictedHour"_s, u"18:00"_s);
        QCOMPARE(pay(body, m_owner).status, 200);

        const QJsonArray cash = cashSalesThisMonth();
        // The plan for two is a single sale, not one per person.
        QCOMPARE(cash.size(), before + 1);
        const QJsonObject sale = saleOf(cash, u"elena.dumitru@example.com"_s);
        QCOMPARE(sale.value("userName"_L1), QJsonValue(u"Elena Dumitru"_s));
        QCOMPARE(sale.value("userEmail"_L1), QJsonValue(u"elena.dumitru@example.com"_s));
        QCOMPARE(sale.value("subscriptionTitle"_L1), QJsonValue(u"Evenings for two"_s));
        QCOMPARE(sale.value("subscriptionPrice"_L1), QJsonValue(u"90.0 RON"_s));
        // Sessions are stored in the report as text.
        QCOMPARE(sale.value("subscriptionSessions"_L1), QJsonValue(u"12"_s));
        QCOMPARE(sale.value("subscriptionRestrictedHour"_L1), QJsonValue(u"18:00"_s));
        QCOMPARE(sale.value("transactionType"_L1), QJsonValue(u"Cash"_s));
        // The payment date is an object, not text.
        QVERIFY(sale.value("dateOfPayment"_L1).isObject());

        // Without sessions or hours the texts are empty.
        QCOMPARE(
            pay(with(paymentBody(u"member-06"_s, 30), u"userEmail"_s, u"mihai.stan@example.com"_s),
                m_owner)
                .status,
            200);
        // A sale with neither sessions nor hours.
        const QJsonObject plain = saleOf(cashSalesThisMonth(), u"mihai.stan@example.com"_s);
        // Empty texts, not null.
        QCOMPARE(plain.value("subscriptionSessions"_L1), QJsonValue(u""_s));
        QCOMPARE(plain.value("subscriptionRestrictedHour"_L1), QJsonValue(u""_s));
    }

    // After the payment the application pushes the member's notification: the outbox keeps it,
    // for the member's device, titled with the gym.
    void notificationAfterPayment() {
        // The payment comes first, as in the application.
        QCOMPARE(pay(paymentBody(u"member-01"_s, 30), m_owner).status, 200);
        // Counted after the payment, so only the explicit push below is measured.
        const int before = m_services->pushOutbox().size();
        // A message with non-ASCII letters, which must come back unchanged.
        const QString text = u"Administratorul sălii va actualizat plata până la data de 1 Mai"_s;
        const auto pushed = m_services->request("POST", m_services->backendUrl(notificationPath),
                                                QJsonObject{{u"token"_s, u"device-token-maria"_s},
                                                            {u"title"_s, demoGym},
                                                            {u"body"_s, text}},
                                                m_owner);
        // The push is accepted for the owner's token.
        QCOMPARE(pushed.status, 200);
        const auto outbox = m_services->pushOutbox();
        // Exactly one message was added to the outbox.
        QCOMPARE(outbox.size(), before + 1);
        QCOMPARE(outbox.last().value("token"_L1), QJsonValue(u"device-token-maria"_s));
        QCOMPARE(outbox.last().value("title"_L1), QJsonValue(demoGym));
        QCOMPARE(outbox.last().value("body"_L1), QJsonValue(text));
    }
};

// A main without a GUI application runs the slots in order, on one shared fixture.
QTEST_GUILESS_MAIN(TestPaymentRoutes)
#include "tst_payment_routes.moc"
