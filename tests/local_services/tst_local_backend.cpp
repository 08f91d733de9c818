// The backend routes, the remote configuration file, the access rules around administrators and
// members, and the demo seed.

#include "local_services_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString notificationPath = u"/notifications/v1/tavrix/send-notification-to-token"_s;
}

class TestLocalBackend : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The happy path: an approved owner sends to a member's device token under the demo gym's
    // title. The message lands in the push outbox tagged with the sender's uid, rather than being
    // delivered anywhere.
    void notificationGoesToTheOutbox() {
        LocalServicesFixture services;
        QVERIFY(services.isValid());
        // The backend reads this ID token to decide who is sending; senderUid in the outbox is
        // compared below against the same uid.
        const QString token = services.idTokenFor(LocalServicesFixture::demoAdminUid());
        const auto reply = services.request(
            "POST", services.backendUrl(notificationPath),
            QJsonObject{{u"token"_s, u"device-token-maria"_s},
                        {u"title"_s, LocalServicesFixture::demoGym()},
                        {u"body"_s, u"Admin updated the payment for you until 7 March 2026"_s}},
            token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.object().value("success"_L1).toBool(), true);
        // pushOutbox exposes what the backend queued; exactly one entry shows that a single
        // accepted request queues a single message.
        const auto outbox = services.pushOutbox();
        QCOMPARE(outbox.size(), 1);
        QCOMPARE(outbox[0].value("token"_L1).toString(), u"device-token-maria"_s);
        QCOMPARE(outbox[0].value("title"_L1).toString(), LocalServicesFixture::demoGym());
        QCOMPARE(outbox[0].value("senderUid"_L1).toString(), LocalServicesFixture::demoAdminUid());
    }

    // Each row pairs a caller kind with a raw request body and the expected status: 401 without
    // credentials, 403 for an authenticated caller lacking rights over the gym or device, 400 for
    // a malformed or wrongly shaped body.
    void notificationRefusals_data() {
        QTest::addColumn<QString>("caller"); // "owner", "pending", "none"
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // Raw bytes let rows send bodies that a QJsonObject could never produce, such as a
        // truncated document or a numeric token.
        const QByteArray good =
            R"({"token": "device-token-maria", "title": "Tavrix Demo Gym", "body": "b"})";
        QTest::newRow("no token") << u"none"_s << good << 401;
        QTest::newRow("administrator not approved") << u"pending"_s << good << 403;
        QTest::newRow("gym of someone else")
            << u"owner"_s
            << QByteArray(R"({"token": "device-token-maria", "title": "Other Gym", "body": "b"})")
            << 403;
        // "stolen" is a token belonging to no member of the owner's gym, so the request must be
        // refused even though the gym title matches.
        QTest::newRow("device of no member")
            << u"owner"_s
            << QByteArray(R"({"token": "stolen", "title": "Tavrix Demo Gym", "body": "b"})") << 403;
        QTest::newRow("empty device token")
            << u"owner"_s << QByteArray(R"({"token": "", "title": "Tavrix Demo Gym", "body": "b"})")
            << 400;
        QTest::newRow("body of the wrong shape")
            << u"owner"_s << QByteArray(R"({"token": 5, "title": "Tavrix Demo Gym"})") << 400;
        QTest::newRow("malformed JSON") << u"owner"_s << QByteArray("{\"token\"") << 400;
    }
    // Each row builds a fresh fixture, so an earlier row cannot leave a message in the outbox that
    // would spoil the emptiness check at the end.
    void notificationRefusals() {
        QFETCH(QString, caller);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        LocalServicesFixture services;
        QVERIFY(services.isValid());
        // For "none" the token stays empty and the request goes out without credentials, which the
        // first row expects to yield 401.
        QString token;
        if (caller == "owner"_L1)
            token = services.idTokenFor(LocalServicesFixture::demoAdminUid());
        else if (caller == "pending"_L1)
            token = services.idTokenFor(LocalServicesFixture::demoPendingAdminUid());
        const auto reply =
            services.request("POST", services.backendUrl(notificationPath), body, token);
        QCOMPARE(reply.status, status);
        // toBool(true) falls back to true when success is absent, so this check passes only if the
        // refusal explicitly carries success false.
        QCOMPARE(reply.object().value("success"_L1).toBool(true), false);
        QVERIFY(reply.object().contains("message"_L1));
        // Whatever the reason for the refusal, nothing may reach the outbox.
        QVERIFY(services.pushOutbox().isEmpty());
    }

    // The remote configuration is guarded by a private-token header rather than a user ID token;
    // the rows cover the right value, a wrong value and no header at all.
    void remoteConfiguration_data() {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("status");
        QTest::newRow("right token") << QByteArray("test-remote-config-token") << 200;
        QTest::newRow("wrong token") << QByteArray("guess") << 401;
        QTest::newRow("no token") << QByteArray() << 401;
    }
    void remoteConfiguration() {
        QFETCH(QByteArray, token);
        QFETCH(int, status);
        LocalServicesFixture services;
        QVERIFY(services.isValid());
        QList<std::pair<QByteArray, QByteArray>> headers;
        // An empty token omits the header entirely instead of sending it empty, so the "no token"
        // row tests a missing header.
        if (!token.isEmpty())
            headers.append({"private-token", token});
        const auto reply =
            services.request("GET", services.remoteConfigUrl(), QByteArray(), {}, headers);
        QCOMPARE(reply.status, status);
        if (status == 200) {
            const QJsonObject config = reply.object();
            // Each listed key must be present in the returned configuration; QVERIFY2 puts the
            // missing key's name in the failure message.
            for (const auto *key : {"isCriticalUpgrade", "isAppInMaintenance", "targetedVersion",
                                    "downloadUpdateUrl", "isWindowsTargeted", "isMacOSTargeted"})
                QVERIFY2(config.contains(QLatin1String(key)), key);
        } else {
            // On refusal the raw body must not carry configuration content; targetedVersion serves
            // as a marker for it.
            QVERIFY(!reply.body.contains("targetedVersion"));
        }
    }

    // Checks the demo data the fixture seeds by default: an approved owner tied to the demo gym, a
    // pending administrator, today's check-ins, and that seeding happens only once.
    void demoSeed() {
        LocalServicesFixture services;
        QVERIFY(services.isValid());
        const auto owner =
            services.plainDocument(u"admins/"_s + LocalServicesFixture::demoAdminUid());
        QVERIFY(owner);
        QCOMPARE(owner->value("is_approved"_L1).toBool(), true);
        QCOMPARE(owner->value("current_gym"_L1).toString(), LocalServicesFixture::demoGym());
        const auto pending =
            services.plainDocument(u"admins/"_s + LocalServicesFixture::demoPendingAdminUid());
        QVERIFY(pending);
        QCOMPARE(pending->value("is_approved"_L1).toBool(), false);

        // Today's check-ins lie under today's day key.
        const QString today = QDate::currentDate().toString(u"dd_MM_yyyy"_s);
        const QString token = services.idTokenFor(LocalServicesFixture::demoAdminUid());
        // The query runs under today's check_in day document over its gym_access_entries
        // collection, newest first by dateUpdated. It uses the owner's token so the access rules
        // apply.
        const auto checkIns = services.request(
            "POST",
            services.documentUrl(
                u"gyms/%1/check_in/%2"_s.arg(LocalServicesFixture::demoGym(), today),
                u"runQuery"_s),
            QJsonObject{
                {u"structuredQuery"_s,
                 QJsonObject{{u"from"_s, QJsonArray{QJsonObject{
                                             {u"collectionId"_s, u"gym_access_entries"_s}}}},
                             {u"orderBy"_s,
                              QJsonArray{QJsonObject{
                                  {u"field"_s, QJsonObject{{u"fieldPath"_s, u"dateUpdated"_s}}},
                                  {u"direction"_s, u"DESCENDING"_s}}}}}}},
            token);
        QCOMPARE(checkIns.status, 200);
        // At least three seeded entries are expected, and the first result element must wrap a
        // document, the shape runQuery answers with.
        QVERIFY(checkIns.array().size() >= 3);
        QVERIFY(checkIns.array()[0].toObject().contains("document"_L1));

        // The seed goes into an empty database only: a restart keeps what changed.
        QVERIFY(services.deleteDocument(
            u"gyms/%1/inventory/prod-0001"_s.arg(LocalServicesFixture::demoGym())));
        QVERIFY(services.restart());
        QVERIFY(!services.plainDocument(
            u"gyms/%1/inventory/prod-0001"_s.arg(LocalServicesFixture::demoGym())));
    }

    // Exercises the access rules for administrators through real PATCH and GET requests, comparing
    // only status codes.
    void administratorRights() {
        LocalServicesFixture services;
        QVERIFY(services.isValid());
        const QString owner = services.idTokenFor(LocalServicesFixture::demoAdminUid());
        const QString pending = services.idTokenFor(LocalServicesFixture::demoPendingAdminUid());
        const QString adminPath = u"admins/"_s + LocalServicesFixture::demoAdminUid();
        // Sends a PATCH whose updateMask names one field, so only that field is written, and
        // returns just the HTTP status.
        auto patch = [&](const QString &path, const QString &field, const QJsonObject &value,
                         const QString &token) {
            QUrl url = services.documentUrl(path);
            url.setQuery(u"updateMask.fieldPaths="_s + field);
            return services
                .request("PATCH", url, QJsonObject{{u"fields"_s, QJsonObject{{field, value}}}},
                         token)
                .status;
        };
        // Values use the typed wrappers (stringValue, booleanValue) that the document API expects
        // inside fields.
        const QJsonObject text{{u"stringValue"_s, u"Cluj"_s}};
        const QJsonObject yes{{u"booleanValue"_s, true}};
        // Own details: yes; own rights: no.
        QCOMPARE(patch(adminPath, u"city"_s, text, owner), 200);
        // If a pending administrator could set its own is_approved to true, it would approve
        // itself, so this is refused.
        QCOMPARE(patch(u"admins/"_s + LocalServicesFixture::demoPendingAdminUid(), u"is_approved"_s,
                       yes, pending),
                 403);
        // The pending administrator may not edit the owner's document either.
        QCOMPARE(patch(adminPath, u"city"_s, text, pending), 403);
        // A pending administrator reads its own document but no gym.
        QCOMPARE(services
                     .request("GET",
                              services.documentUrl(u"admins/"_s +
                                                   LocalServicesFixture::demoPendingAdminUid()),
                              QByteArray(), pending)
                     .status,
                 200);
        QCOMPARE(services
                     .request("GET",
                              services.documentUrl(u"gyms/"_s + LocalServicesFixture::demoGym()),
                              QByteArray(), pending)
                     .status,
                 403);
        // Members of the owner's gym are reachable; a member of no gym of theirs is not.
        QCOMPARE(
            services.request("GET", services.documentUrl(u"users/member-01"_s), QByteArray(), owner)
                .status,
            200);
        // writeDocument goes through the fixture directly rather than the guarded API. It sets up
        // a user whose only subscription is to a gym the owner does not run.
        QVERIFY(services.writeDocument(
            u"users/outsider"_s,
            {{u"name"_s, u"X"_s},
             {u"gym_subscriptions"_s, QJsonArray{QJsonObject{{u"name"_s, u"Other Gym"_s}}}}}));
        QCOMPARE(
            services.request("GET", services.documentUrl(u"users/outsider"_s), QByteArray(), owner)
                .status,
            403);
        // A query that could return the outsider is refused as a whole.
        const auto members = services.request(
            "POST", services.documentUrl({}, u"runQuery"_s),
            QJsonObject{{u"structuredQuery"_s,
                         QJsonObject{{u"from"_s,
                                      QJsonArray{QJsonObject{{u"collectionId"_s, u"users"_s}}}}}}},
            owner);
        // A whole-collection query over users could include the outsider, so it fails with 403
        // rather than returning a filtered list.
        QCOMPARE(members.status, 403);
        // Authorisation requests: created for an own gym only, never read back.
        QCOMPARE(patch(u"anaf-requests/r1"_s, u"gymName"_s,
                       {{u"stringValue"_s, LocalServicesFixture::demoGym()}}, owner),
                 200);
        // A request naming a gym the owner does not run is refused.
        QCOMPARE(
            patch(u"anaf-requests/r2"_s, u"gymName"_s, {{u"stringValue"_s, u"Other"_s}}, owner),
            403);
        // Even the request the owner just created cannot be read back.
        QCOMPARE(
            services
                .request("GET", services.documentUrl(u"anaf-requests/r1"_s), QByteArray(), owner)
                .status,
            403);
    }

    // A member of two gyms: each gym's administrators change only their own gym's entry.
    void sharedMembersStayWithTheirGyms_data() {
        // Each row names one change that Gym A's administrator makes to the shared member's
        // subscription list; only editing Gym A's own entry is allowed.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::newRow("own gym's entry") << u"own"_s << 200;
        QTest::newRow("the other gym's entry") << u"other"_s << 403;
        QTest::newRow("an entry for a third gym") << u"third"_s << 403;
        QTest::newRow("the other gym's entry removed") << u"remove"_s << 403;
        QTest::newRow("only the other gym's entry left") << u"leave"_s << 403;
        // The code and name rows keep the entry in place but pair a gym name with the other gym's
        // code. Such a mismatch must not let Gym A's administrator take over Gym B's entry.
        QTest::newRow("own entry given the other gym's code") << u"code"_s << 403;
        QTest::newRow("own entry named for the other gym") << u"name"_s << 403;
    }
    void sharedMembersStayWithTheirGyms() {
        QFETCH(QString, change);
        QFETCH(int, status);
        // The demo seed is off, so the database holds only what this test writes: two gyms and one
        // shared member.
        LocalServicesFixture services({.useDemoSeed = false});
        QVERIFY(services.isValid());
        // createAdmin yields an administrator of Gym A whose idToken signs the PATCH below.
        const auto adminA = services.createAdmin(u"a@example.com"_s, {u"Gym A"_s});
        // Entries name a gym by its name and its code.
        QVERIFY(services.writeDocument(u"gyms/Gym A"_s, {{u"code"_s, 9000}}));
        QVERIFY(services.writeDocument(u"gyms/Gym B"_s, {{u"code"_s, 9100}}));
        // The entry's code follows its name: "Gym A" gets 9000 and any other name gets 9100. So
        // the "third" row's Gym C entry carries Gym B's code.
        const auto entry = [](const QString &gym, const QString &plan) {
            return QJsonObject{{u"name"_s, gym},
                               {u"code"_s, gym == "Gym A"_L1 ? 9000 : 9100},
                               {u"subscriptionTypeName"_s, plan}};
        };
        const QJsonArray before{entry(u"Gym A"_s, u"Standard"_s), entry(u"Gym B"_s, u"Morning"_s)};
        QVERIFY(services.writeDocument(u"users/shared"_s,
                                       {{u"name"_s, u"Ana"_s}, {u"gym_subscriptions"_s, before}}));
        // after starts as a copy of before, and one row's change is applied to it. The final else
        // covers "leave", dropping Gym A's entry so only Gym B's remains.
        QJsonArray after = before;
        if (change == "own"_L1)
            after[0] = entry(u"Gym A"_s, u"10 sessions"_s);
        else if (change == "other"_L1)
            after[1] = entry(u"Gym B"_s, u"FREE FOREVER"_s);
        else if (change == "third"_L1)
            after.append(entry(u"Gym C"_s, u"Standard"_s));
        else if (change == "remove"_L1)
            after.removeAt(1);
        else if (change == "code"_L1)
            after[0] = QJsonObject{{u"name"_s, u"Gym A"_s}, {u"code"_s, 9100}};
        else if (change == "name"_L1)
            after[0] = QJsonObject{{u"name"_s, u"Gym B"_s}, {u"code"_s, 9000}};
        else
            after.removeAt(0);
        // The member's document as the application writes it: every field, the list as a whole.
        QJsonObject fields = *services.plainDocument(u"users/shared"_s);
        fields.insert(u"gym_subscriptions"_s, after);
        // Writing the changed fields to a scratch document and reading back its raw form yields
        // the typed field encoding the API expects, without building it by hand.
        QVERIFY(services.writeDocument(u"users/scratch"_s, fields));
        const QJsonObject body{
            {u"fields"_s, services.services().document(u"users/scratch"_s)->value("fields"_L1)}};
        QUrl url = services.documentUrl(u"users/shared"_s);
        url.setQuery(u"updateMask.fieldPaths=gym_subscriptions"_s);
        // The mask names only gym_subscriptions, yet the body carries every field, as the
        // application sends it.
        QCOMPARE(services.request("PATCH", url, body, adminA.idToken).status, status);
        const auto stored = services.plainDocument(u"users/shared"_s);
        // On success the stored list must equal after. On refusal it must still equal before,
        // showing that a refused PATCH writes nothing.
        QCOMPARE(stored->value("gym_subscriptions"_L1).toArray(), status == 200 ? after : before);
    }

    // The paths cover documents inside the invoice and check-in collections as well as the month
    // and day documents above them.
    void backendCollectionsAreReadOnly_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("invoice") << u"gyms/Gym A/invoices/3_2025/invoices/inv-1"_s;
        QTest::newRow("invoice month") << u"gyms/Gym A/invoices/3_2025"_s;
        QTest::newRow("check-in entry")
            << u"gyms/Gym A/check_in/07_03_2025/gym_access_entries/e1"_s;
        QTest::newRow("check-in day") << u"gyms/Gym A/check_in/07_03_2025"_s;
    }
    // An administrator of Gym A may read each such document but may not update, delete or create
    // one.
    void backendCollectionsAreReadOnly() {
        QFETCH(QString, path);
        LocalServicesFixture services({.useDemoSeed = false});
        QVERIFY(services.isValid());
        const auto admin = services.createAdmin(u"a@example.com"_s, {u"Gym A"_s});
        // The document is seeded through the fixture directly, since the API would refuse this
        // write.
        QVERIFY(services.writeDocument(path, {{u"price"_s, 150}}));
        QCOMPARE(
            services.request("GET", services.documentUrl(path), QByteArray(), admin.idToken).status,
            200);
        const QJsonObject body{
            {u"fields"_s, QJsonObject{{u"price"_s, QJsonObject{{u"integerValue"_s, u"0"_s}}}}}};
        QCOMPARE(services.request("PATCH", services.documentUrl(path), body, admin.idToken).status,
                 403);
        QCOMPARE(services.request("DELETE", services.documentUrl(path), QByteArray(), admin.idToken)
                     .status,
                 403);
        // Appending -new gives a path that does not exist yet, so this PATCH would create a
        // document, and it is refused too.
        QCOMPARE(
            services.request("PATCH", services.documentUrl(path + u"-new"_s), body, admin.idToken)
                .status,
            403);
        // The price written at setup is still 150, so none of the refused requests changed it.
        QCOMPARE(services.plainDocument(path)->value("price"_L1).toInt(), 150);
    }
};

// QTEST_GUILESS_MAIN supplies main with a non-GUI application object. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLocalBackend)
#include "tst_local_backend.moc"
