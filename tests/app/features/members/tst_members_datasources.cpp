// The members feature's backend data sources over real HTTP: the member list with every kind of
// bad reply, and the bulk e-mail with its request body and the replies it cannot read.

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
#include "features/members/data/send_email_datasource.h"
#include "local_services_fixture.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(AppError::Kind)

class TestMembersDatasources : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("TZ", "Europe/Bucharest"); }

    void membersReply_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows"); // -1: the fetch fails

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
        TinyHttpServer server;
        server.setReply(status, body);
        TavrixHttpClient client(server.url(), {}, 2s);
        GetMembersDatasource datasource(client);
        const auto members = taskResult(datasource.getUsersData(1001));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, "GET"_ba);
        QCOMPARE(server.requests().first().target, "/gym/v1/tavrix/members?gymCode=1001"_ba);
        QCOMPARE(members.hasValue(), rows >= 0);
        if (rows >= 0)
            QCOMPARE(members->size(), rows);
    }

    // The rows keep the reply's order, texts and local dates.
    void rowsAsRead() {
        const auto members = GetMembersDatasource::decodeMembers(R"({"data": [
            {"id": "b", "name": "Bea", "email": " bea@example.com ", "date_of_birth": "1990-05-07",
             "subscription": {"subscriptionTypeName": "Standard", "next_payment": "2025-03-10"}},
            {"id": "a"}]})");
        QVERIFY(members.hasValue());
        QCOMPARE(members->size(), 2);
        const MemberModel &bea = members->at(0);
        QCOMPARE(bea.id, std::optional(u"b"_s));
        QCOMPARE(bea.email, std::optional(u" bea@example.com "_s));
        QCOMPARE(bea.date_of_birth->date(), QDate(1990, 5, 7));
        QVERIFY(!bea.date_of_birth->isUtc);
        QCOMPARE(bea.subscription->next_payment->toQDateTime(),
                 QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
        QCOMPARE(members->at(1).subscription, std::nullopt);
        QCOMPARE(members->at(1).name, std::nullopt);
    }

    void bulkEmailRequestAndReply() {
        TinyHttpServer server;
        server.setReply(200, R"({"success": true, "message": "Sent", "totalRecipients": 2,
            "totalChunks": 1.9, "results": [{"chunkIndex": 0, "recipients": 2, "status": 202,
            "bulkEmailId": "e-1", "responseBody": {"message": "Queued", "bulk_email_id": "e-1"}}]})");
        TavrixHttpClient client(server.url(), {}, 2s);
        FixedClock clock(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        SendEmailDatasource datasource(client, nullptr, clock);
        const SendBulkEmailsResponse reply = taskResult(datasource.sendBulkEmails(
            u"Content"_s, {u"a@example.com"_s, u"b@example.com"_s}, u"Subject"_s));
        QVERIFY(reply.success);
        QCOMPARE(reply.totalRecipients, 2);
        QCOMPARE(reply.totalChunks, 1); // any JSON number, truncated
        QCOMPARE(reply.results.size(), 1);
        QCOMPARE(reply.results.first().responseBody.bulkEmailId, u"e-1"_s);

        QCOMPARE(server.requests().size(), 1);
        const auto request = server.requests().first();
        QCOMPARE(request.method, "POST"_ba);
        QCOMPARE(request.target, "/general/v1/tavrix/send-bulk-emails"_ba);
        QCOMPARE(QJsonDocument::fromJson(request.body).object(),
                 (QJsonObject{{u"userEmails"_s, QJsonArray{u"a@example.com"_s, u"b@example.com"_s}},
                              {u"subject"_s, u"Subject"_s},
                              {u"contentText"_s, u"Content"_s}}));
    }

    void bulkEmailFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"success": false})");
        QTest::newRow("no totalChunks")
            << 200 << QByteArray(R"({"success": true, "message": "Sent", "totalRecipients": 2,
                                     "results": []})");
        QTest::newRow("a result without its body")
            << 200 << QByteArray(R"({"success": true, "message": "Sent", "totalRecipients": 1,
                "totalChunks": 1, "results": [{"chunkIndex": 0, "recipients": 1, "status": 202,
                "bulkEmailId": "e"}]})");
        QTest::newRow("not an object") << 200 << QByteArray("[true]");
    }

    // A failure is a reply with success false, the error's text and nothing else.
    void bulkEmailFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        TinyHttpServer server;
        server.setReply(status, body);
        TavrixHttpClient client(server.url(), {}, 2s);
        FixedClock clock(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        SendEmailDatasource datasource(client, nullptr, clock);
        const SendBulkEmailsResponse reply =
            taskResult(datasource.sendBulkEmails(u"C"_s, {u"a@example.com"_s}, u"S"_s));
        QVERIFY(!reply.success);
        QVERIFY(!reply.message.isEmpty());
        QCOMPARE(reply.totalRecipients, 0);
        QCOMPARE(reply.totalChunks, 0);
        QVERIFY(reply.results.isEmpty());
    }

    // Without a document database, or for a name that names no gym document, the pause is not
    // written and the error comes back.
    void cooldownNeedsAGymDocument() {
        TinyHttpServer server;
        TavrixHttpClient client(server.url(), {}, 2s);
        FixedClock clock(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        SendEmailDatasource datasource(client, nullptr, clock);
        QVERIFY(!taskResult(datasource.updateCooldown(u"Gym"_s)).hasValue());
        QVERIFY(!taskResult(datasource.updateCooldown(u"a/b"_s)).hasValue());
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

        TemporaryHome home;
        LocalServicesFixture services;
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));
        QVERIFY(services.writeDocument(u"users/member-1"_s, {{u"name"_s, u"Member 1"_s}}));
        QVERIFY(services.writeDocument(u"gyms/Other Gym"_s, {{u"name"_s, u"Other Gym"_s}}));
        PluginsFixture plugins(services);
        if (signedIn)
            QVERIFY(plugins.signIn(LocalServicesFixture::demoEmail(),
                                   LocalServicesFixture::demoPassword()));
        tavrix::platform::DocumentDatabase *database = hasDatabase ? &plugins.database() : nullptr;
        TinyHttpServer server;
        TavrixHttpClient client(server.url(), {}, 2s);

        Result<void> written;
        if (write == u"contact"_s) {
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
        QCOMPARE(services.plainDocument(u"users/member-1"_s)->value("childName"_L1).toString(),
                 QString());
        QVERIFY(plugins.signOutIfSignedIn());
    }
};

QTEST_GUILESS_MAIN(TestMembersDatasources)
#include "tst_members_datasources.moc"
