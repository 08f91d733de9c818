// The member register's endpoints over real HTTP: the members of a gym by its code and the bulk
// e-mail to inactive members, with their refusals.

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "local_services_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// Used both to build the request URL and as the key for backendCallCount, so the call count tracks
// exactly the route being requested.
const QString membersPath = u"/gym/v1/tavrix/members"_s;
const QString bulkEmailPath = u"/general/v1/tavrix/send-bulk-emails"_s;

// Linear search for the row whose "id" string equals id; on no match it returns an empty object,
// so indexing into it gives undefined values and the later QCOMPAREs fail instead of crashing.
QJsonObject rowOf(const QJsonArray &rows, const QString &id) {
    for (const QJsonValue &row : rows) {
        if (row.toObject().value("id"_L1).toString() == id)
            return row.toObject();
    }
    return {};
}

// Accepts a string or JSON null; an absent key (undefined), a number or an object all fail.
bool isTextOrNull(const QJsonValue &value) {
    return value.isString() || value.isNull();
}

// Checks the shape only, four-two-two digits anchored at both ends, so "1996-02-29" passes but so
// would an impossible date; the expression is static so it is compiled once for all calls.
bool isDateOrNull(const QJsonValue &value) {
    static const QRegularExpression date(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    return value.isNull() || (value.isString() && date.match(value.toString()).hasMatch());
}

} // namespace

// Test object whose slots QTest runs in declaration order; the four tokens are fetched once in
// initTestCase and shared by every test. Each test that writes documents removes or restores them
// at its end, so the seeded count of 24 members for code 1001 still holds for the tests after it.
class TestMemberRoutes : public QObject {
    Q_OBJECT

private:
    // Created in initTestCase and owned here for the whole run.
    std::unique_ptr<LocalServicesFixture> m_services;
    // Token of the demo administrator, who may read gym codes 1001 and 1002 and send bulk e-mails.
    QString m_owner;
    QString m_otherGymAdmin;
    // Token of the demo administrator whose rights are expected to be refused with 403.
    QString m_pending;
    QString m_stranger;

    // A null gymCode leaves the query off entirely, which the "no code" row relies on; an empty
    // but non-null string would still send "gymCode=" with no value.
    QUrl membersUrl(const QString &gymCode) const {
        QUrl url = m_services->backendUrl(membersPath);
        if (!gymCode.isNull())
            url.setQuery(u"gymCode="_s + gymCode);
        return url;
    }

    LocalServicesFixture::Response sendBulk(const QJsonObject &body, const QString &token) {
        return m_services->request("POST", m_services->backendUrl(bulkEmailPath), body, token);
    }

private Q_SLOTS:
    // Runs once before any test; QVERIFY2 aborts the whole run with the fixture's error text if
    // the local services did not start.
    void initTestCase() {
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_owner = m_services->idTokenFor(LocalServicesFixture::demoAdminUid());
        m_pending = m_services->idTokenFor(LocalServicesFixture::demoPendingAdminUid());
        m_otherGymAdmin = m_services->createAdmin(u"other@example.com"_s, {u"Other Gym"_s}).idToken;
        m_stranger = m_services->createUser(u"stranger@example.com"_s).idToken;
        // Checked again once the four tokens exist, so the run stops here if the fixture turned
        // invalid while creating the accounts.
        QVERIFY(m_services->isValid());
    }

    // A null caller is looked up in the token table of the test and yields an empty string, so
    // that row sends no token. "code 0" expects 404 rather than 400 because it is a number that
    // names no gym.
    void membersRefusals_data() {
        QTest::addColumn<QString>("gymCode"); // null: no parameter
        QTest::addColumn<QString>("caller");
        QTest::addColumn<int>("status");

        QTest::newRow("no token") << u"1001"_s << QString() << 401;
        QTest::newRow("no code") << QString() << u"owner"_s << 400;
        QTest::newRow("code not a number") << u"abc"_s << u"owner"_s << 400;
        QTest::newRow("code 0") << u"0"_s << u"owner"_s << 404;
        QTest::newRow("unknown code") << u"9999"_s << u"owner"_s << 404;
        QTest::newRow("administrator of another gym") << u"1001"_s << u"other"_s << 403;
        QTest::newRow("administrator not approved") << u"1001"_s << u"pending"_s << 403;
        QTest::newRow("member without rights") << u"1001"_s << u"stranger"_s << 403;
    }

    void membersRefusals() {
        QFETCH(QString, gymCode);
        QFETCH(QString, caller);
        QFETCH(int, status);
        // Maps the caller names from the data table to tokens; any name not in the table gives an
        // empty token.
        const QHash<QString, QString> tokens{{u"owner"_s, m_owner},
                                             {u"other"_s, m_otherGymAdmin},
                                             {u"pending"_s, m_pending},
                                             {u"stranger"_s, m_stranger}};
        const auto reply =
            m_services->request("GET", membersUrl(gymCode), QByteArray(), tokens.value(caller));
        QCOMPARE(reply.status, status);
        // Every refusal must also say success false in its body, not only in its status.
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(false));
    }

    // Every member with an entry of the code, each row of exact types, so that one value of
    // another kind cannot empty the application's register.
    void membersOfTheGym() {
        // Count taken before the request; comparing it after with calls + 1 proves the request
        // reached the backend route exactly once.
        const int calls = m_services->backendCallCount(membersPath);
        const auto reply = m_services->request("GET", membersUrl(u"1001"_s), QByteArray(), m_owner);
        QCOMPARE(reply.status, 200);
        QCOMPARE(m_services->backendCallCount(membersPath), calls + 1);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(true));
        const QJsonArray rows = reply.object().value("data"_L1).toArray();
        // The members seed's twenty and the selected member seed's four.
        QCOMPARE(rows.size(), 24);
        QSet<QString> ids;
        for (const QJsonValue &value : rows) {
            QVERIFY(value.isObject());
            const QJsonObject row = value.toObject();
            // QJsonObject::keys() returns sorted keys, so the expected list is alphabetical; any
            // extra or missing field fails the row.
            QCOMPARE(row.keys(), (QStringList{u"date_of_birth"_s, u"email"_s, u"id"_s, u"name"_s,
                                              u"subscription"_s}));
            QVERIFY(row.value("id"_L1).isString());
            QVERIFY(!row.value("id"_L1).toString().isEmpty());
            ids.insert(row.value("id"_L1).toString());
            QVERIFY(isTextOrNull(row.value("name"_L1)));
            QVERIFY(isTextOrNull(row.value("email"_L1)));
            QVERIFY(isDateOrNull(row.value("date_of_birth"_L1)));
            const QJsonValue subscription = row.value("subscription"_L1);
            QVERIFY(subscription.isNull() || subscription.isObject());
            if (subscription.isObject()) {
                QVERIFY(isTextOrNull(subscription["subscriptionTypeName"_L1]));
                QVERIFY(isDateOrNull(subscription["next_payment"_L1]));
            }
        }
        // A set as large as the list means no member id is listed twice.
        QCOMPARE(ids.size(), rows.size());
        QVERIFY(!ids.contains(u"member-21"_s)); // of the other gym

        // member-09's next payment is expected to be today's local date, computed at run time.
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        QCOMPARE(rowOf(rows, u"member-09"_s)["subscription"_L1]["next_payment"_L1].toString(),
                 today);
        QCOMPARE(rowOf(rows, u"member-09"_s)["subscription"_L1]["subscriptionTypeName"_L1],
                 QJsonValue(u"Standard"_s));
        // QJsonValue() is JSON null, so the key must be present with null; an absent key would be
        // undefined and would not compare equal.
        QCOMPARE(rowOf(rows, u"member-13"_s)["subscription"_L1], QJsonValue());
        QCOMPARE(rowOf(rows, u"member-14"_s)["name"_L1], QJsonValue());
        QCOMPARE(rowOf(rows, u"member-18"_s)["email"_L1], QJsonValue());
        // The padded address comes back as stored, so this route does not trim e-mail addresses.
        QCOMPARE(rowOf(rows, u"member-15"_s)["email"_L1],
                 QJsonValue(u"  shared.family@example.com "_s));
        QCOMPARE(rowOf(rows, u"member-12"_s)["date_of_birth"_L1], QJsonValue(u"1996-02-29"_s));
        QCOMPARE(rowOf(rows, u"member-01"_s)["date_of_birth"_L1], QJsonValue(u"1992-05-07"_s));

        // The same owner token also reads gym 1002, which holds 4 members.
        const auto other = m_services->request("GET", membersUrl(u"1002"_s), QByteArray(), m_owner);
        QCOMPARE(other.status, 200);
        // Two of the members seed and two of the home page's seed.
        QCOMPARE(other.object().value("data"_L1).toArray().size(), 4);
    }

    // A member with two entries of one gym is listed once, from the last entry; values of the
    // wrong kind in the documents go out as null.
    void lastEntryAndBadValues() {
        // Writes a member whose name is a number and whose subscriptions list code 1001 twice with
        // 1002 in between; the last 1001 entry carries a numeric next_payment.
        QVERIFY(m_services->writeDocument(
            u"users/twice"_s,
            {{u"name"_s, 42},
             {u"email"_s, u"twice@example.com"_s},
             {u"date_of_birth"_s, u"1990-01-01"_s},
             {u"gym_subscriptions"_s,
              QJsonArray{QJsonObject{{u"code"_s, 1001},
                                     {u"name"_s, u"Tavrix Demo Gym"_s},
                                     {u"subscriptionTypeName"_s, u"Standard"_s}},
                         QJsonObject{{u"code"_s, 1002}, {u"name"_s, u"Tavrix Studio Nord"_s}},
                         QJsonObject{{u"code"_s, 1001},
                                     {u"name"_s, u"Tavrix Demo Gym"_s},
                                     {u"subscriptionTypeName"_s, u"Morning"_s},
                                     {u"next_payment"_s, 17}}}}}));
        const auto reply = m_services->request("GET", membersUrl(u"1001"_s), QByteArray(), m_owner);
        const QJsonArray rows = reply.object().value("data"_L1).toArray();
        // 24 seeded members plus "twice", counted once despite its two entries for 1001.
        QCOMPARE(rows.size(), 25);
        const QJsonObject row = rowOf(rows, u"twice"_s);
        // The numeric name goes out as null, and the plain date string "1990-01-01" is also
        // expected to go out as null.
        QCOMPARE(row["name"_L1], QJsonValue());
        QCOMPARE(row["date_of_birth"_L1], QJsonValue());
        // Only the last 1001 entry is used ("Morning", not "Standard"), its code and name fields
        // are dropped, and next_payment 17 becomes null.
        QCOMPARE(row["subscription"_L1].toObject(),
                 (QJsonObject{{u"subscriptionTypeName"_s, u"Morning"_s},
                              {u"next_payment"_s, QJsonValue::Null}}));
        // Removed so the later tests see only the seeded members.
        QVERIFY(m_services->deleteDocument(u"users/twice"_s));
    }

    void bulkEmailRefusals_data() {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<int>("status");

        // An accepted body; every refusal row changes just one key of it through with().
        const QJsonObject good{{u"userEmails"_s, QJsonArray{u"a@example.com"_s}},
                               {u"subject"_s, u"Come back"_s},
                               {u"contentText"_s, u"We miss you"_s}};
        // Copies good and sets key to value, or removes the key when value is undefined, as in the
        // "no subject" row.
        auto with = [good](const QString &key, const QJsonValue &value) {
            QJsonObject body = good;
            if (value.isUndefined())
                body.remove(key);
            else
                body.insert(key, value);
            return body;
        };
        QTest::newRow("no token") << good << QString() << 401;
        QTest::newRow("member without rights") << good << u"stranger"_s << 403;
        QTest::newRow("administrator not approved") << good << u"pending"_s << 403;
        QTest::newRow("empty list") << with(u"userEmails"_s, QJsonArray()) << u"owner"_s << 400;
        // Every entry is unusable, so nothing is left to send; contrast bulkEmailInChunks, where
        // bad entries beside good ones are skipped with status 200.
        QTest::newRow("list of no addresses")
            << with(u"userEmails"_s, QJsonArray{u"not an address"_s, u"  "_s}) << u"owner"_s << 400;
        QTest::newRow("addresses not a list")
            << with(u"userEmails"_s, u"a@example.com"_s) << u"owner"_s << 400;
        // One non-string element refuses the whole request even though the other address is valid.
        QTest::newRow("an address not a text")
            << with(u"userEmails"_s, QJsonArray{u"a@example.com"_s, 3}) << u"owner"_s << 400;
        QTest::newRow("blank subject") << with(u"subject"_s, u"   "_s) << u"owner"_s << 400;
        QTest::newRow("no subject")
            << with(u"subject"_s, QJsonValue::Undefined) << u"owner"_s << 400;
        QTest::newRow("empty content") << with(u"contentText"_s, u""_s) << u"owner"_s << 400;
    }

    void bulkEmailRefusals() {
        QFETCH(QJsonObject, body);
        QFETCH(QString, caller);
        QFETCH(int, status);
        const QHash<QString, QString> tokens{
            {u"owner"_s, m_owner}, {u"pending"_s, m_pending}, {u"stranger"_s, m_stranger}};
        // An unchanged outbox size after the call proves that a refused request sends no mail at
        // all.
        const qsizetype before = m_services->emailOutbox().size();
        const auto reply = sendBulk(body, tokens.value(caller));
        QCOMPARE(reply.status, status);
        QCOMPARE(m_services->emailOutbox().size(), before);
    }

    // While the gym's bulk e-mails pause (its document holds the pause's end), the route sends
    // none; once the pause is over, or without one, it sends.
    void bulkEmailWaitsForThePause_data() {
        // An undefined value means the gym document gets no pause field at all.
        QTest::addColumn<QJsonValue>("pauseEnd"); // undefined: none
        QTest::addColumn<int>("status");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Wraps an ISO time with milliseconds under a "$timestamp" key, the form written into the
        // gym document as the pause's end.
        const auto moment = [](const QDateTime &at) {
            return QJsonValue(QJsonObject{{u"$timestamp"_s, at.toString(Qt::ISODateWithMs)}});
        };
        QTest::newRow("paused for 30 days") << moment(now.addDays(30)) << 429;
        // A one-minute margin on either side of now keeps these rows clear of the clock's progress
        // during the test.
        QTest::newRow("paused for a minute more") << moment(now.addSecs(60)) << 429;
        QTest::newRow("pause ended a minute ago") << moment(now.addSecs(-60)) << 200;
        QTest::newRow("never paused") << QJsonValue(QJsonValue::Undefined) << 200;
    }
    void bulkEmailWaitsForThePause() {
        QFETCH(QJsonValue, pauseEnd);
        QFETCH(int, status);
        const QString gymPath = u"gyms/"_s + LocalServicesFixture::demoGym();
        // The unchanged gym document is kept so the end of the test can write it back.
        const QJsonObject gym = *m_services->plainDocument(gymPath);
        QJsonObject paused = gym;
        // Removed first so that the "never paused" row has no pause field even if the seed had
        // one.
        paused.remove(u"sendEmailCountdown"_s);
        if (!pauseEnd.isUndefined())
            paused.insert(u"sendEmailCountdown"_s, pauseEnd);
        QVERIFY(m_services->writeDocument(gymPath, paused));
        // Makes the address belong to a member of gym 1001, so only the pause decides whether the
        // mail goes out.
        QVERIFY(m_services->writeDocument(
            u"users/paused"_s,
            {{u"email"_s, u"paused@example.com"_s},
             {u"gym_subscriptions"_s,
              QJsonArray{QJsonObject{{u"code"_s, 1001}, {u"name"_s, u"Tavrix Demo Gym"_s}}}}}));

        const qsizetype before = m_services->emailOutbox().size();
        const auto reply = sendBulk({{u"userEmails"_s, QJsonArray{u"paused@example.com"_s}},
                                     {u"subject"_s, u"Come back"_s},
                                     {u"contentText"_s, u"We miss you"_s}},
                                    m_owner);
        QCOMPARE(reply.status, status);
        // One address means exactly one mail on 200 and none on 429.
        QCOMPARE(m_services->emailOutbox().size(), before + (status == 200 ? 1 : 0));
        QVERIFY(m_services->writeDocument(gymPath, gym));
        QVERIFY(m_services->deleteDocument(u"users/paused"_s));
    }

    // 120 distinct addresses of members of the gym go out in chunks of 50; repeats and blanks
    // around an address count once, malformed ones are skipped and counted; the content is kept
    // as plain text.
    void bulkEmailInChunks() {
        QJsonArray addresses;
        // Writes 120 members of gym 1001, member0 through member119, each address belonging to one
        // of them.
        for (int i = 0; i < 120; ++i) {
            addresses.append(u"member%1@example.com"_s.arg(i));
            QVERIFY(m_services->writeDocument(
                u"users/bulk-%1"_s.arg(i),
                {{u"email"_s, u"member%1@example.com"_s.arg(i)},
                 {u"gym_subscriptions"_s,
                  QJsonArray{QJsonObject{{u"code"_s, 1001}, {u"name"_s, u"Tavrix Demo Gym"_s}}}}}));
        }
        // A padded copy and an exact copy of known addresses, which must not add recipients, plus
        // two malformed entries, which must be skipped.
        addresses.append(u"  member0@example.com "_s);
        addresses.append(u"member1@example.com"_s);
        addresses.append(u"no-at-sign"_s);
        addresses.append(u""_s);
        // Markup, an ampersand, a newline and padding, all expected back unescaped, as plain text,
        // with only the outer spaces trimmed.
        const QString content = u"  <b>Come back</b> & train\nwith us  "_s;
        const qsizetype before = m_services->emailOutbox().size();
        const auto reply = sendBulk({{u"userEmails"_s, addresses},
                                     {u"subject"_s, u" We miss you "_s},
                                     {u"contentText"_s, content}},
                                    m_owner);
        QCOMPARE(reply.status, 200);
        const QJsonObject object = reply.object();
        QCOMPARE(object["success"_L1], QJsonValue(true));
        QVERIFY(object["message"_L1].isString());
        QCOMPARE(object["totalRecipients"_L1].toInt(), 120);
        // 120 recipients in chunks of 50 round up to 3 chunks: 50, 50 and 20.
        QCOMPARE(object["totalChunks"_L1].toInt(), 3);
        // "no-at-sign" and the empty string; the two repeats are not counted as skipped.
        QCOMPARE(object["skippedAddresses"_L1].toInt(), 2);
        const QJsonArray results = object["results"_L1].toArray();
        QCOMPARE(results.size(), 3);
        QList<int> recipients;
        for (int i = 0; i < results.size(); ++i) {
            const QJsonObject result = results[i].toObject();
            // chunkIndex is zero-based and matches the result's position in the list.
            QCOMPARE(result["chunkIndex"_L1].toInt(), i);
            QVERIFY(result["status"_L1].isDouble());
            QVERIFY(!result["bulkEmailId"_L1].toString().isEmpty());
            QCOMPARE(result["responseBody"_L1]["bulk_email_id"_L1], result["bulkEmailId"_L1]);
            QVERIFY(result["responseBody"_L1]["message"_L1].isString());
            recipients.append(result["recipients"_L1].toInt());
        }
        QCOMPARE(recipients, (QList<int>{50, 50, 20}));

        // mid(before) keeps only the mails added by this request.
        const QList<QJsonObject> outbox = m_services->emailOutbox().mid(before);
        QCOMPARE(outbox.size(), 120);
        QSet<QString> sentTo;
        for (const QJsonObject &mail : outbox) {
            sentTo.insert(mail["recipient"_L1].toString());
            // The subject " We miss you " is sent trimmed.
            QCOMPARE(mail["subject"_L1].toString(), u"We miss you"_s);
            QCOMPARE(mail["content"_L1].toString(), content.trimmed());
            QCOMPARE(mail["contentType"_L1].toString(), u"text/plain"_s);
            // Mails carry the uid of the administrator whose token sent the request.
            QCOMPARE(mail["senderUid"_L1].toString(), LocalServicesFixture::demoAdminUid());
        }
        // 120 distinct recipients, with member0 in its trimmed form.
        QCOMPARE(sentTo.size(), 120);
        QVERIFY(sentTo.contains(u"member0@example.com"_s));
        // The last mail in the outbox belongs to the third chunk, so the chunks are sent in order.
        QCOMPARE(outbox.constLast()["chunkIndex"_L1].toInt(), 2);
        // Removes the 120 members so the seeded register is left as it was.
        for (int i = 0; i < 120; ++i)
            QVERIFY(m_services->deleteDocument(u"users/bulk-%1"_s.arg(i)));
    }
};

// Generates main with a QCoreApplication; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestMemberRoutes)
#include "tst_member_routes.moc"
