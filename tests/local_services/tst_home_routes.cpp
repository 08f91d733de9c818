// The home page's endpoint over real HTTP: an administrator adds a registered user to their gym
// by e-mail and enrolment code, and every refusal leaves the user's document as it was.

#include "local_services_fixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The endpoint's path, which each request turns into a full address with backendUrl before
// posting.
const QString becomeMemberPath = u"/gym/v1/tavrix/become-a-member"_s;
// The enrolment code that every successful case posts; the refusal rows use other values to reach
// the 404 cases.
const QString demoCode = u"TDG-2025"_s;

// Builds the JSON body the endpoint takes, always with isRequestedFromAdmin set to true; gymCode
// defaults to demoCode, so most callers pass only the e-mail.
QJsonObject invitation(const QString &email, const QString &gymCode = demoCode) {
    return {{u"email"_s, email}, {u"gymCode"_s, gymCode}, {u"isRequestedFromAdmin"_s, true}};
}

} // namespace

// init builds a new fixture before each test function, so each test reads and changes documents of
// its own fixture, never those left by an earlier test.
class TestHomeRoutes : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LocalServicesFixture> m_services;
    // ID token of the demo administrator; invite sends it as the caller of every request made
    // through it.
    QString m_owner;

    LocalServicesFixture::Response invite(const QJsonObject &body) {
        return m_services->request("POST", m_services->backendUrl(becomeMemberPath), body, m_owner);
    }

private Q_SLOTS:
    void init() {
        m_services = std::make_unique<LocalServicesFixture>();
        // Stops the test at once with the fixture's own error text when the services did not come
        // up, so no later call runs on a broken fixture.
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_owner = m_services->idTokenFor(LocalServicesFixture::demoAdminUid());
    }

    // The address arrives with surrounding blanks and in mixed case, yet it must match the stored
    // user invitee-01, so the endpoint must trim it and compare it without regard to case.
    void newMemberGetsTheGymEntry() {
        // Typed with blanks and in other letter case than stored.
        const auto reply = invite(invitation(u"  Radu.Vasile@EXAMPLE.com "_s));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(true));
        const QJsonObject data = reply.object().value("data"_L1).toObject();
        QCOMPARE(data.value("gymName"_L1), QJsonValue(LocalServicesFixture::demoGym()));
        QCOMPARE(data.value("addedGymCodes"_L1), QJsonValue(QJsonArray{1001}));
        QCOMPARE(data.value("alreadyRegistered"_L1), QJsonValue(false));
        QCOMPARE(data.value("notificationSent"_L1), QJsonValue(false));
        QCOMPARE(data.value("userId"_L1), QJsonValue(u"invitee-01"_s));
        QCOMPARE(data.value("userName"_L1), QJsonValue(u"Radu Vasile"_s));
        // dateOfBirth comes back as an object with a _seconds count; it is read as a double, cast
        // to whole seconds and read in UTC.
        const QDateTime born = QDateTime::fromSecsSinceEpoch(
            qint64(data.value("dateOfBirth"_L1).toObject().value("_seconds"_L1).toDouble()),
            Qt::UTC);
        QCOMPARE(born, QDateTime(QDate(1996, 2, 18), QTime(0, 0), Qt::UTC));

        const auto user = m_services->plainDocument(u"users/invitee-01"_s);
        QVERIFY(user);
        // The invitee had no gym before this call, so the demo gym becomes their current one.
        QCOMPARE(user->value("current_gym"_L1), QJsonValue(LocalServicesFixture::demoGym()));
        QCOMPARE(user->value("gymIds"_L1), QJsonValue(QJsonArray{1001}));
        const QJsonArray entries = user->value("gym_subscriptions"_L1).toArray();
        QCOMPARE(entries.size(), 1);
        const QJsonObject entry = entries.first().toObject();
        QCOMPARE(entry.value("code"_L1), QJsonValue(1001));
        QCOMPARE(entry.value("name"_L1), QJsonValue(LocalServicesFixture::demoGym()));
        QCOMPARE(entry.value("gymImagePath"_L1), QJsonValue(u""_s));
        QCOMPARE(entry.value("subscriptionTypeName"_L1), QJsonValue(u"Standard"_s));
        QCOMPARE(entry.value("payment"_L1), QJsonValue(QJsonArray()));
        // next_payment is stored as an ISO string with milliseconds under $timestamp; it is
        // expected one day before now, give or take 120 seconds for the test's run time.
        const QDateTime due = QDateTime::fromString(
            entry.value("next_payment"_L1).toObject().value("$timestamp"_L1).toString(),
            Qt::ISODateWithMs);
        QVERIFY2(qAbs(due.secsTo(QDateTime::currentDateTime().addDays(-1))) < 120,
                 qPrintable(due.toString(Qt::ISODate)));

        // Asked again: a member already, nothing changes.
        const auto again = invite(invitation(u"radu.vasile@example.com"_s));
        QCOMPARE(again.status, 200);
        QCOMPARE(again.object().value("success"_L1), QJsonValue(true));
        const QJsonObject second = again.object().value("data"_L1).toObject();
        QCOMPARE(second.value("alreadyRegistered"_L1), QJsonValue(true));
        QCOMPARE(second.value("addedGymCodes"_L1), QJsonValue(QJsonArray()));
        // Compares the whole document with the one read after the first call, so the repeat
        // request may change no field at all.
        QCOMPARE(m_services->plainDocument(u"users/invitee-01"_s), user);
    }

    // invitee-02 already belongs to Tavrix Studio Nord (code 1002); the new code is appended after
    // it, giving {1002, 1001}, and the current gym does not change.
    void memberOfAnotherGymKeepsTheirCurrentGym() {
        const auto reply = invite(invitation(u"bianca.toma@example.com"_s));
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(true));
        QCOMPARE(reply.object().value("data"_L1).toObject().value("alreadyRegistered"_L1),
                 QJsonValue(false));
        const auto user = m_services->plainDocument(u"users/invitee-02"_s);
        QVERIFY(user);
        QCOMPARE(user->value("current_gym"_L1), QJsonValue(u"Tavrix Studio Nord"_s));
        QCOMPARE(user->value("gymIds"_L1), QJsonValue(QJsonArray{1002, 1001}));
        const QJsonArray entries = user->value("gym_subscriptions"_L1).toArray();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).toObject().value("name"_L1), QJsonValue(u"Tavrix Studio Nord"_s));
        QCOMPARE(entries.at(1).toObject().value("name"_L1),
                 QJsonValue(LocalServicesFixture::demoGym()));
    }

    void seededMemberIsAlreadyRegistered() {
        // Snapshot taken before the call, so the final comparison shows that a seeded member's
        // document stays exactly as it was.
        const auto before = m_services->plainDocument(u"users/member-01"_s);
        const auto reply = invite(invitation(u"maria.ionescu@example.com"_s));
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(true));
        const QJsonObject data = reply.object().value("data"_L1).toObject();
        QCOMPARE(data.value("alreadyRegistered"_L1), QJsonValue(true));
        QCOMPARE(data.value("userId"_L1), QJsonValue(u"member-01"_s));
        QCOMPARE(m_services->plainDocument(u"users/member-01"_s), before);
    }

    // Rows are an address no user has, one of blanks only, and a null QString.
    void unknownAddressIsNoSuccess_data() {
        QTest::addColumn<QString>("email");
        QTest::newRow("nobody") << u"nobody@example.com"_s;
        QTest::newRow("blank") << u"   "_s;
        QTest::newRow("empty") << QString();
    }
    // An unknown address is not an HTTP error: the reply is 200 with success false and data null.
    void unknownAddressIsNoSuccess() {
        QFETCH(QString, email);
        const auto reply = invite(invitation(email));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(false));
        QCOMPARE(reply.object().value("data"_L1), QJsonValue(QJsonValue::Null));
    }

    void refusals_data() {
        QTest::addColumn<QString>("caller"); // "owner", "pending", "other", "none"
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // A valid body, so that in the first three rows only the caller changes the outcome.
        const QByteArray good = R"({"email": "radu.vasile@example.com", "gymCode": "TDG-2025",
                                    "isRequestedFromAdmin": true})";
        QTest::newRow("no token") << u"none"_s << good << 401;
        QTest::newRow("administrator not approved") << u"pending"_s << good << 403;
        QTest::newRow("administrator of another gym") << u"other"_s << good << 403;
        // Both code rows leave out the flag; the unknown or empty code alone brings the 404.
        QTest::newRow("unknown code")
            << u"owner"_s
            << QByteArray(R"({"email": "radu.vasile@example.com", "gymCode": "NOPE"})") << 404;
        QTest::newRow("empty code")
            << u"owner"_s << QByteArray(R"({"email": "radu.vasile@example.com", "gymCode": ""})")
            << 404;
        // Each 400 row breaks the body's shape: a missing or non-text e-mail, a flag that is not a
        // boolean, a JSON array, or text that does not parse.
        QTest::newRow("no e-mail") << u"owner"_s << QByteArray(R"({"gymCode": "TDG-2025"})") << 400;
        QTest::newRow("e-mail not a text")
            << u"owner"_s << QByteArray(R"({"email": 7, "gymCode": "TDG-2025"})") << 400;
        QTest::newRow("flag not a flag")
            << u"owner"_s
            << QByteArray(R"({"email": "radu.vasile@example.com", "gymCode": "TDG-2025",
                              "isRequestedFromAdmin": "yes"})")
            << 400;
        QTest::newRow("body not an object") << u"owner"_s << QByteArray("[1, 2]") << 400;
        QTest::newRow("malformed JSON") << u"owner"_s << QByteArray("{\"email\"") << 400;
    }
    void refusals() {
        QFETCH(QString, caller);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Stays empty for "none", so the request carries no token and the expected status is 401.
        QString token;
        if (caller == "owner"_L1)
            token = m_owner;
        else if (caller == "pending"_L1)
            token = m_services->idTokenFor(LocalServicesFixture::demoPendingAdminUid());
        else if (caller == "other"_L1)
            token =
                m_services->createAdmin(u"other@example.com"_s, {u"Tavrix Studio Nord"_s}).idToken;
        // Every body that names a user names invitee-01, so that user's document is snapshotted to
        // prove the refusal left it unchanged.
        const auto before = m_services->plainDocument(u"users/invitee-01"_s);
        // The body goes out as raw bytes with an explicit Content-Type header, so that malformed
        // JSON and non-object bodies reach the server exactly as written.
        const auto reply = m_services->request(
            "POST", m_services->backendUrl(becomeMemberPath), body, token,
            {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}});
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.object().value("success"_L1), QJsonValue(false));
        QCOMPARE(m_services->plainDocument(u"users/invitee-01"_s), before);
    }
};

// Builds a main function that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestHomeRoutes)
#include "tst_home_routes.moc"
