// The members feature's backend data sources over real HTTP: the member list with every kind of
// bad reply, the bulk e-mail with its request body and the replies it cannot read, and what the
// check-in, the change of sessions and the removal of a member answer for each kind of reply.

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "core/dates/clock.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/network_requests/tavrix_http_client.h"
#include "features/members/data/get_members_datasource.h"
#include "features/members/data/member_actions_datasource.h"
#include "features/members/data/member_actions_repository_impl.h"
#include "features/members/data/send_email_datasource.h"
#include "features/members/member_gym_access/data/member_gym_access_datasource.h"
#include "features/members/member_gym_access/data/member_gym_access_repository_impl.h"
#include "local_services_fixture.h"
#include "plugins_fixture.h"
#include "shown_toasts.h"
#include "task_result.h"
#include "temporary_home.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Lets the error kind be a column type, so rows can carry it and QFETCH can read it back.
Q_DECLARE_METATYPE(AppError::Kind)

class TestMembersDatasources : public QObject {
    Q_OBJECT

    ShownToasts m_toasts;

private Q_SLOTS:
    // Fixes the local time zone so that dates read as local, such as a birth date or a next
    // payment, do not depend on the machine. The snack bar is given its times and set up once,
    // before any case can show a toast.
    void initTestCase() {
        qputenv("TZ", "Europe/Bucharest");
        CustomSnackBar::instance().setTimes(
            std::chrono::milliseconds(5), std::chrono::milliseconds(1), std::chrono::seconds(300));
        CustomSnackBar::instance().init();
    }

    // Each case starts with no toast on screen or waiting, so each sees only its own.
    void init() {
        // Waits, polling the event loop up to QTRY's timeout, until the previous case's toast is
        // gone and none is queued; only then are the recorded messages cleared.
        QTRY_VERIFY(!CustomSnackBar::instance().hasToast() &&
                    CustomSnackBar::instance().queuedCount() == 0);
        m_toasts.messages.clear();
    }

    // A missing or null "data" reads as an empty list, even beside "success": false, and a reply
    // needs no "success" at all. Any status other than 200 here fails the fetch, as do a body that
    // is not a JSON object, a "data" that is not a list, and a single row with a wrong type (a
    // number as a row or an id, a text as a subscription): one bad row fails the whole fetch
    // rather than being skipped.
    void membersReply_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows"); // -1: the fetch fails

        // The second row has every field null and is still read, so each field of a member may be
        // absent.
        const QByteArray two = R"({"success": true, "message": "ok", "data": [
            {"id": "b", "name": "Bea", "email": "bea@example.com", "date_of_birth": "1990-05-07",
             "subscription": {"subscriptionTypeName": "Standard", "next_payment": "2025-03-10"}},
            {"id": "a", "name": null, "email": null, "date_of_birth": null, "subscription": null}]})";
        QTest::newRow("two rows") << 200 << two << 2;
        QTest::newRow("no data") << 200 << QByteArray(R"({"success": true})") << 0;
        QTest::newRow("null data") << 200 << QByteArray(R"({"success": false, "data": null})") << 0;
        QTest::newRow("empty list") << 200 << QByteArray(R"({"data": []})") << 0;
        QTest::newRow("server error") << 500 << QByteArray(R"({"success": false})") << -1;
        QTest::newRow("not found") << 404 << QByteArray(R"({"success": false})") << -1;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << -1;
        QTest::newRow("a list, not a map") << 200 << QByteArray("[]") << -1;
        QTest::newRow("data not a list") << 200 << QByteArray(R"({"data": {"id": "a"}})") << -1;
        QTest::newRow("a row not a map")
            << 200 << QByteArray(R"({"data": [{"id": "a"}, 3]})") << -1;
        QTest::newRow("an id that is a number")
            << 200 << QByteArray(R"({"data": [{"id": "a"}, {"id": 7}]})") << -1;
        QTest::newRow("a subscription that is a text")
            << 200 << QByteArray(R"({"data": [{"id": "a", "subscription": "Standard"}]})") << -1;
    }

    void membersReply() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        // Each row gets its own local server with one canned reply; the client waits up to 2 s and
        // taskResult blocks until the datasource's task finishes.
        TinyHttpServer server;
        server.setReply(status, body);
        TavrixHttpClient client(server.url(), {}, 2s);
        GetMembersDatasource datasource(client);
        const auto members = taskResult(datasource.getUsersData(1001));
        // Whatever the reply, exactly one GET is sent, with the gym code as a query parameter.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, "GET"_ba);
        QCOMPARE(server.requests().first().target, "/gym/v1/tavrix/members?gymCode=1001"_ba);
        QCOMPARE(members.hasValue(), rows >= 0);
        if (rows >= 0)
            QCOMPARE(members->size(), rows);
    }

    // The rows keep the reply's order, texts and local dates.
    void rowsAsRead() {
        // Decodes a body directly, with no network, so the field mapping can be checked on its
        // own.
        const auto members = GetMembersDatasource::decodeMembers(R"({"data": [
            {"id": "b", "name": "Bea", "email": " bea@example.com ", "date_of_birth": "1990-05-07",
             "subscription": {"subscriptionTypeName": "Standard", "next_payment": "2025-03-10"}},
            {"id": "a"}]})");
        QVERIFY(members.hasValue());
        QCOMPARE(members->size(), 2);
        const MemberModel &bea = members->at(0);
        QCOMPARE(bea.id, std::optional(u"b"_s));
        // The e-mail keeps its surrounding spaces: the reader does not trim texts.
        QCOMPARE(bea.email, std::optional(u" bea@example.com "_s));
        QCOMPARE(bea.date_of_birth->date(), QDate(1990, 5, 7));
        // A date-only value is read as a local date, not as UTC.
        QVERIFY(!bea.date_of_birth->isUtc);
        // The next payment date becomes local midnight of that day.
        QCOMPARE(bea.subscription->next_payment->toQDateTime(),
                 QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
        // A key that is left out reads as nullopt, the same as a JSON null.
        QCOMPARE(members->at(1).subscription, std::nullopt);
        QCOMPARE(members->at(1).name, std::nullopt);
    }

    void bulkEmailRequestAndReply() {
        TinyHttpServer server;
        // The reply gives "totalChunks" as 1.9 on purpose, to check that any JSON number is
        // accepted and truncated.
        server.setReply(200, R"({"success": true, "message": "Sent", "totalRecipients": 2,
            "totalChunks": 1.9, "results": [{"chunkIndex": 0, "recipients": 2, "status": 202,
            "bulkEmailId": "e-1", "responseBody": {"message": "Queued", "bulk_email_id": "e-1"}}]})");
        TavrixHttpClient client(server.url(), {}, 2s);
        FixedClock clock(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        // No document database is passed and the clock is fixed, so only the HTTP request is
        // exercised.
        SendEmailDatasource datasource(client, nullptr, clock);
        // The arguments come as content, recipients, subject; the check below shows that they land
        // under "contentText", "userEmails" and "subject".
        const Result<SendBulkEmailsResponse> reply = taskResult(datasource.sendBulkEmails(
            u"Content"_s, {u"a@example.com"_s, u"b@example.com"_s}, u"Subject"_s));
        QVERIFY(reply);
        QVERIFY(reply->success);
        QCOMPARE(reply->totalRecipients, 2);
        QCOMPARE(reply->totalChunks, 1); // any JSON number, truncated
        QCOMPARE(reply->results.size(), 1);
        QCOMPARE(reply->results.first().responseBody.bulkEmailId, u"e-1"_s);

        QCOMPARE(server.requests().size(), 1);
        const auto request = server.requests().first();
        QCOMPARE(request.method, "POST"_ba);
        QCOMPARE(request.target, "/general/v1/tavrix/send-bulk-emails"_ba);
        // The body is compared as a whole object, so an extra or renamed key fails the case.
        QCOMPARE(QJsonDocument::fromJson(request.body).object(),
                 (QJsonObject{{u"userEmails"_s, QJsonArray{u"a@example.com"_s, u"b@example.com"_s}},
                              {u"subject"_s, u"Subject"_s},
                              {u"contentText"_s, u"Content"_s}}));
    }

    // A non-200 status is a network error, and a 429's "message" is kept as the service message. A
    // 200 reply missing a required field ("totalChunks", or a result's "responseBody") or not
    // being an object is bad data. A well-formed reply with "success": false is a refusal that
    // keeps its message.
    void bulkEmailFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<AppError::Kind>("kind");
        QTest::addColumn<QString>("serviceMessage");
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"success": false})") << AppError::Kind::Network << QString();
        QTest::newRow("paused, with the backend's reason")
            << 429 << QByteArray(R"({"success": false, "message": "Paused until May"})")
            << AppError::Kind::Network << u"Paused until May"_s;
        QTest::newRow("no totalChunks")
            << 200 << QByteArray(R"({"success": true, "message": "Sent", "totalRecipients": 2,
                                     "results": []})")
            << AppError::Kind::BadData << QString();
        QTest::newRow("a result without its body")
            << 200 << QByteArray(R"({"success": true, "message": "Sent", "totalRecipients": 1,
                "totalChunks": 1, "results": [{"chunkIndex": 0, "recipients": 1, "status": 202,
                "bulkEmailId": "e"}]})")
            << AppError::Kind::BadData << QString();
        QTest::newRow("not an object")
            << 200 << QByteArray("[true]") << AppError::Kind::BadData << QString();
        QTest::newRow("a whole reply that says no")
            << 200 << QByteArray(R"({"success": false, "message": "No address is valid",
                "totalRecipients": 0, "totalChunks": 0, "results": []})")
            << AppError::Kind::Denied << u"No address is valid"_s;
    }

    // A failure is an error of the kind its cause gives, with a text for the log, and the
    // backend's reason kept where it gave one.
    void bulkEmailFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(AppError::Kind, kind);
        QFETCH(QString, serviceMessage);
        TinyHttpServer server;
        server.setReply(status, body);
        TavrixHttpClient client(server.url(), {}, 2s);
        FixedClock clock(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        SendEmailDatasource datasource(client, nullptr, clock);
        const Result<SendBulkEmailsResponse> reply =
            taskResult(datasource.sendBulkEmails(u"C"_s, {u"a@example.com"_s}, u"S"_s));
        QVERIFY(!reply);
        QCOMPARE(reply.error().kind, kind);
        QVERIFY(!reply.error().message.isEmpty());
        QCOMPARE(reply.error().serviceMessage, serviceMessage);
    }

    // The toast column is the one message expected on screen; an empty one means none may be
    // shown.
    void checkIn_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isRecorded");
        QTest::addColumn<QString>("entryId");
        QTest::addColumn<AppError::Kind>("kind");
        QTest::addColumn<QString>("serviceMessage");
        QTest::addColumn<QString>("toast");

        const QString wrong = u"Something went wrong"_s;
        // Filler for the kind column in rows that succeed, where the kind is never compared.
        const auto none = AppError::Kind::Network; // not read when recorded
        QTest::newRow("recorded, with its entry")
            << 200 << QByteArray(R"({"success": true, "message": "Checked in",
                             "data": {"checkInEntryId": "e-1"}})")
            << true << u"e-1"_s << none << QString() << QString();
        // A true success with null data is still recorded, just without an entry id.
        QTest::newRow("recorded, without data")
            << 200 << QByteArray(R"({"success": true, "data": null})") << true << QString() << none
            << QString() << QString();
        QTest::newRow("refused with the backend's reason")
            << 200 << QByteArray(R"({"success": false, "message": "The subscription has expired"})")
            << false << QString() << AppError::Kind::Denied << u"The subscription has expired"_s
            << QString();
        // "success" must be the JSON boolean true: the string "true" or a missing key is a refusal
        // with no service message, even when the data holds an entry id.
        QTest::newRow("a success that is not true")
            << 200 << QByteArray(R"({"success": "true"})") << false << QString()
            << AppError::Kind::Denied << QString() << QString();
        QTest::newRow("no success at all")
            << 200 << QByteArray(R"({"data": {"checkInEntryId": "e-2"}})") << false << QString()
            << AppError::Kind::Denied << QString() << QString();
        // A 500 keeps the backend's message and also shows the generic error toast; a body that is
        // not an object is bad data, with the same toast.
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"success": false, "message": "Storage is down"})") << false
            << QString() << AppError::Kind::Network << u"Storage is down"_s << wrong;
        QTest::newRow("not an object") << 200 << QByteArray("[true]") << false << QString()
                                       << AppError::Kind::BadData << QString() << wrong;
    }

    // A check-in is recorded only on a true "success". The backend's no comes back as a refusal
    // with its reason and no toast (the page shows it); a request that fails shows the error toast.
    void checkIn() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, isRecorded);
        QFETCH(QString, entryId);
        QFETCH(AppError::Kind, kind);
        QFETCH(QString, serviceMessage);
        QFETCH(QString, toast);
        TinyHttpServer server;
        server.setReply(status, body);
        TavrixHttpClient client(server.url(), {}, 2s);
        // Toasts go through the shared snack bar, and m_toasts records what it shows.
        const Toasts toasts(injector(), CustomSnackBar::instance());
        MemberGymAccessDatasource datasource(&client, toasts);
        MemberGymAccessRepositoryImpl repository(datasource);

        const Result<CheckInResult> result =
            taskResult(repository.callCheckInUser(u"Gym"_s, true, u"member-1"_s));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().target, "/user/v1/tavrix/check-in"_ba);
        // The body is compared with what checkInBody builds for the same arguments, so this case
        // checks that the repository sends that body, not the body's own keys.
        QCOMPARE(QJsonDocument::fromJson(server.requests().first().body).object(),
                 MemberGymAccessDatasource::checkInBody(u"Gym"_s, true, u"member-1"_s));
        QCOMPARE(result.hasValue(), isRecorded);
        if (isRecorded) {
            QCOMPARE(result->checkEntryId,
                     entryId.isEmpty() ? std::nullopt : std::optional(entryId));
        } else {
            QCOMPARE(result.error().kind, kind);
            QCOMPARE(result.error().serviceMessage, serviceMessage);
        }
        // When no toast is expected the check is immediate: nothing queued and nothing shown. An
        // expected toast is waited for with QTRY_COMPARE, which polls until it appears or the
        // timeout passes.
        if (toast.isEmpty()) {
            QCOMPARE(CustomSnackBar::instance().queuedCount(), 0);
            QCOMPARE(m_toasts.messages, QStringList());
        } else {
            QTRY_COMPARE(m_toasts.messages, QStringList{toast});
        }
    }

    // The member has 5 sessions at gym 1001: adding 3 stores 8 and removing 2 stores 3. Removing 6
    // stops at 0 and says so in its toast. Gym 2002 has no entry, so nothing is sent and the error
    // is NotFound. A 500 and a 403 are sent and fail as network and refused.
    void sessionsChange_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("gymCode");
        QTest::addColumn<qint64>("adjustment");
        QTest::addColumn<bool>("isRemoveMode");
        QTest::addColumn<bool>("isSent");
        QTest::addColumn<qint64>("stored"); // -1: an error of `kind`
        QTest::addColumn<AppError::Kind>("kind");
        QTest::addColumn<QString>("toast");

        const QString failed = u"There was an error trying to adjust the user session!"_s;
        // Filler for the kind column in rows that store a change, where the kind is never
        // compared.
        const auto none = AppError::Kind::Network; // not read when stored
        QTest::newRow("three added") << 200 << qint64(1001) << qint64(3) << false << true
                                     << qint64(8) << none << u"Updated user sessions!"_s;
        QTest::newRow("two removed") << 200 << qint64(1001) << qint64(2) << true << true
                                     << qint64(3) << none << u"Updated user sessions!"_s;
        QTest::newRow("more removed than are left")
            << 200 << qint64(1001) << qint64(6) << true << true << qint64(0) << none
            << u"Fewer sessions were left than shown, so not all could be removed. The member "
               "now has 0 sessions."_s;
        QTest::newRow("no entry of the gym") << 200 << qint64(2002) << qint64(1) << false << false
                                             << qint64(-1) << AppError::Kind::NotFound << failed;
        QTest::newRow("server error") << 500 << qint64(1001) << qint64(1) << false << true
                                      << qint64(-1) << AppError::Kind::Network << failed;
        QTest::newRow("refused") << 403 << qint64(1001) << qint64(1) << false << true << qint64(-1)
                                 << AppError::Kind::Denied << failed;
    }

    // A stored change gives the new count and the entries with it; a failure gives the error,
    // and the caller's entries stay as they were. Each shows its toast.
    void sessionsChange() {
        QFETCH(int, status);
        QFETCH(qint64, gymCode);
        QFETCH(qint64, adjustment);
        QFETCH(bool, isRemoveMode);
        QFETCH(bool, isSent);
        QFETCH(qint64, stored);
        QFETCH(AppError::Kind, kind);
        QFETCH(QString, toast);
        TinyHttpServer server;
        // The body always claims success, so the status alone decides each row's outcome.
        server.setReply(status, R"({"success": true})");
        TavrixHttpClient client(server.url(), {}, 2s);
        const Toasts toasts(injector(), CustomSnackBar::instance());
        MemberGymAccessDatasource datasource(&client, toasts);
        MemberGymAccessRepositoryImpl repository(datasource);
        // Two entries; only the one whose code matches the gym is expected to change, and the
        // other must come back untouched.
        const QList<QJsonObject> entries{
            {{u"code"_s, 7}, {u"numberOfSessions"_s, 1}},
            {{u"code"_s, 1001}, {u"name"_s, u"Gym"_s}, {u"numberOfSessions"_s, 5}}};

        // The 5 passed here is the current count and matches the 1001 entry's numberOfSessions; it
        // is the base the adjustment is applied to.
        const Result<SessionsChange> change = taskResult(repository.changeUserSessions(
            adjustment, gymCode, entries, 5, isRemoveMode, u"member-1"_s));
        // A gym with no entry sends no request.
        QCOMPARE(server.requests().size(), isSent ? 1 : 0);
        if (isSent) {
            QCOMPARE(server.requests().first().target, "/gym/v1/tavrix/update-member-data"_ba);
            QCOMPARE(QJsonDocument::fromJson(server.requests().first().body).object(),
                     (QJsonObject{
                         {u"userId"_s, u"member-1"_s},
                         {u"gymCode"_s, static_cast<double>(gymCode)},
                         {u"numberOfSessions"_s, static_cast<double>(stored >= 0 ? stored : 6)}}));
        }
        QCOMPARE(change.hasValue(), stored >= 0);
        if (stored >= 0) {
            QCOMPARE(change->sessions, stored);
            QList<QJsonObject> expected = entries;
            // The expected entries are the inputs with only index 1, the 1001 entry, set to the
            // stored count.
            expected[1].insert(u"numberOfSessions"_s, static_cast<double>(stored));
            QCOMPARE(change->entries, expected);
        } else {
            QCOMPARE(change.error().kind, kind);
        }
        // Every row, stored or failed, shows exactly one toast.
        QTRY_COMPARE(m_toasts.messages, QStringList{toast});
    }

    // Success stands with or without a "data" object. A "success": false, whether with 200 or with
    // 403, is refused with the backend's message kept. A 500, a "data" whose fields have the wrong
    // type, and a body that is not an object all fail as network errors with no service message.
    void removal_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isRemoved");
        QTest::addColumn<AppError::Kind>("kind");
        QTest::addColumn<QString>("serviceMessage");

        // Filler for the kind column in rows that remove the member, where the kind is never
        // compared.
        const auto none = AppError::Kind::Network; // not read when removed
        QTest::newRow("removed") << 200
                                 << QByteArray(
                                        R"({"success": true, "message": "Member removed", "data": {
                "userId": "member-1", "gymName": "Gym", "removedGymCodes": [1001],
                "removedSubscriptionNames": ["Standard"], "alreadyRemoved": false,
                "currentGym": null}})")
                                 << true << none << QString();
        // The details of the removal are read by no one: the removal stands without them.
        QTest::newRow("removed, without details")
            << 200 << QByteArray(R"({"success": true})") << true << none << QString();
        QTest::newRow("refused with the backend's reason")
            << 200 << QByteArray(R"({"success": false, "message": "Not a member of Gym"})") << false
            << AppError::Kind::Denied << u"Not a member of Gym"_s;
        QTest::newRow("refused by its status, with a reason")
            << 403 << QByteArray(R"({"success": false, "message": "Not your gym"})") << false
            << AppError::Kind::Denied << u"Not your gym"_s;
        QTest::newRow("server error") << 500 << QByteArray(R"({"success": false})") << false
                                      << AppError::Kind::Network << QString();
        QTest::newRow("details that do not read")
            << 200 << QByteArray(R"({"success": true, "data": {"userId": 3}})") << false
            << AppError::Kind::Network << QString();
        QTest::newRow("not an object")
            << 200 << QByteArray("[]") << false << AppError::Kind::Network << QString();
    }

    // A removal answers with success or the error, the backend's reason kept; never a toast.
    void removal() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, isRemoved);
        QFETCH(AppError::Kind, kind);
        QFETCH(QString, serviceMessage);
        TinyHttpServer server;
        server.setReply(status, body);
        TavrixHttpClient client(server.url(), {}, 2s);
        const Toasts toasts(injector(), CustomSnackBar::instance());
        MemberActionsDatasource datasource(nullptr, &client, toasts);
        MemberActionsRepositoryImpl repository(datasource);

        // Takes the gym's name, a list of JSON objects and the member's id; each reply checked
        // here must come from a single DELETE.
        const Result<> removed = taskResult(repository.deleteMemberRequest(
            u"Gym"_s, {QJsonObject{{u"city"_s, u"Cluj"_s}}}, u"member-1"_s));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, "DELETE"_ba);
        QCOMPARE(server.requests().first().target, "/gym/v1/tavrix/remove-member"_ba);
        QCOMPARE(removed.hasValue(), isRemoved);
        if (!isRemoved) {
            QCOMPARE(removed.error().kind, kind);
            QCOMPARE(removed.error().serviceMessage, serviceMessage);
        }
        // Checked at once, not waited for: nothing may be queued or shown, even for the failures.
        QCOMPARE(CustomSnackBar::instance().queuedCount(), 0);
        QCOMPARE(m_toasts.messages, QStringList());
    }

    // Without a document database, or for a name that names no gym document, the pause is not
    // written and the error comes back.
    void cooldownNeedsAGymDocument() {
        TinyHttpServer server;
        TavrixHttpClient client(server.url(), {}, 2s);
        FixedClock clock(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        SendEmailDatasource datasource(client, nullptr, clock);
        // Both calls run with no document database, so neither can write and each returns an
        // error.
        QVERIFY(!taskResult(datasource.updateCooldown(u"Gym"_s)).hasValue());
        QVERIFY(!taskResult(datasource.updateCooldown(u"a/b"_s)).hasValue());
        // The cooldown does not go through the HTTP client: neither attempt reaches the server.
        QVERIFY(server.requests().isEmpty());
    }

    // The document writes of the members' page fail with the kind their cause gives: nobody
    // signed in, another gym's document refused, or no document database at all.
    void documentWriteFailures_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("hasDatabase");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("gym");
        QTest::addColumn<AppError::Kind>("kind");

        // Every row but "another gym" uses the fixture's demo gym, so each failure comes from the
        // sign-in or the missing database rather than from the gym.
        const QString demoGym = LocalServicesFixture::demoGym();
        QTest::newRow("contact details, nobody signed in")
            << u"contact"_s << true << false << demoGym << AppError::Kind::NotSignedIn;
        QTest::newRow("contact details, no database")
            << u"contact"_s << false << true << demoGym << AppError::Kind::Cancelled;
        QTest::newRow("cooldown, nobody signed in")
            << u"cooldown"_s << true << false << demoGym << AppError::Kind::NotSignedIn;
        QTest::newRow("cooldown, another gym")
            << u"cooldown"_s << true << true << u"Other Gym"_s << AppError::Kind::Denied;
        QTest::newRow("cooldown, no database")
            << u"cooldown"_s << false << true << demoGym << AppError::Kind::Cancelled;
    }

    void documentWriteFailures() {
        QFETCH(QString, write);
        QFETCH(bool, hasDatabase);
        QFETCH(bool, signedIn);
        QFETCH(QString, gym);
        QFETCH(AppError::Kind, kind);

        // Each row gets its own temporary home and local services, seeded with the member's
        // document and another gym's document, so no row sees another row's writes or sign-in.
        TemporaryHome home;
        LocalServicesFixture services;
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));
        QVERIFY(services.writeDocument(u"users/member-1"_s, {{u"name"_s, u"Member 1"_s}}));
        QVERIFY(services.writeDocument(u"gyms/Other Gym"_s, {{u"name"_s, u"Other Gym"_s}}));
        PluginsFixture plugins(services);
        if (signedIn)
            QVERIFY(plugins.signIn(LocalServicesFixture::demoEmail(),
                                   LocalServicesFixture::demoPassword()));
        // A null database stands for "no document database" and is passed to both datasources.
        tavrix::platform::DocumentDatabase *database = hasDatabase ? &plugins.database() : nullptr;
        TinyHttpServer server;
        TavrixHttpClient client(server.url(), {}, 2s);

        Result<void> written;
        if (write == u"contact"_s) {
            // The failed write must log a critical line starting with this text: QTest fails the
            // case if the expected message is not emitted and keeps it out of the output when it
            // is.
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"^Error while updating member contact"_s));
            const Toasts toasts(injector(), CustomSnackBar::instance());
            MemberActionsDatasource datasource(database, &client, toasts);
            written = taskResult(
                datasource.updateMemberContactDetails(u"Ana"_s, u"p@example.com"_s, u"member-1"_s));
        } else {
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression(u"^Error while updating cooldown"_s));
            FixedClock clock(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
            SendEmailDatasource datasource(client, database, clock);
            written = taskResult(datasource.updateCooldown(gym));
        }
        QVERIFY(!written);
        QCOMPARE(written.error().kind, kind);
        // The member's document still has no "childName": the failed contact write changed
        // nothing.
        QCOMPARE(services.plainDocument(u"users/member-1"_s)->value("childName"_L1).toString(),
                 QString());
        // Signs out so the fixtures end in the same state whether the row signed in or not; the
        // call must succeed either way.
        QVERIFY(plugins.signOutIfSignedIn());
    }
};

// Runs the tests under a plain core application; QTRY waits spin its event loop so the snack bar's
// timers can fire.
QTEST_GUILESS_MAIN(TestMembersDatasources)
#include "tst_members_datasources.moc"
