/*
 * Checks that every kind of broken network answer ends as an error value with a fixed code for the
 * caller. The five kinds are a dropped connection, silence past a timeout, an HTML gateway page,
 * cut-off JSON and a JSON error body. Each row sets one fault on a local TinyHttpServer through
 * arrange, points a PluginsFixture at the server's URL, and waits on each call with taskResult.
 * Authentication's mapping from server messages to codes is also checked directly on
 * errorFromServerMessage, and once end to end through a real request.
 */
#include <QtTest>

#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tavrix::platform;

/// Every broken answer a network can give ends as an error value with a clear code, for the
/// document database and for authentication alike.
class TestPluginFailures : public QObject {
    Q_OBJECT

private:
    // The broken answers a server can give; each data row pairs one with the code the plugin must
    // report for it.
    enum class Fault { Dropped, Silent, HtmlPage, MalformedJson, JsonError };

    // Sets exactly one fault before the plugins are built, so the very first request meets it;
    // Silent only ends because each test shortens the request timeout.
    static void arrange(TinyHttpServer &server, Fault fault) {
        switch (fault) {
        case Fault::Dropped:
            server.setDropConnections(true);
            break;
        case Fault::Silent:
            server.setSilent(true);
            break;
        case Fault::HtmlPage:
            // Status 502 with an HTML body that is not JSON: the database reports it as
            // unavailable, authentication as internal-error.
            server.setReply(502, "<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html");
            break;
        case Fault::MalformedJson:
            // The body stops after a comma, so parsing fails even though the status is 200.
            server.setReply(200, R"({"name": "projects/x/databases/(default)/documents/a/b", )");
            break;
        case Fault::JsonError:
            // A well-formed error body whose PERMISSION_DENIED status the database must turn into
            // permission-denied; authentication has no row for this fault.
            server.setReply(403, R"({"error":{"code":403,"message":"Missing or insufficient )"
                                 R"(permissions.","status":"PERMISSION_DENIED"}})");
            break;
        }
    }

private Q_SLOTS:
    void databaseFailures_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("code");
        QTest::newRow("dropped connection") << Fault::Dropped << u"unavailable"_s;
        // The server never answers, so only the 300 ms timeout set below ends the call.
        QTest::newRow("time-out") << Fault::Silent << u"deadline-exceeded"_s;
        QTest::newRow("HTML error page") << Fault::HtmlPage << u"unavailable"_s;
        QTest::newRow("malformed JSON") << Fault::MalformedJson << u"internal"_s;
        QTest::newRow("service error") << Fault::JsonError << u"permission-denied"_s;
    }

    void databaseFailures() {
        QFETCH(Fault, fault);
        QFETCH(QString, code);
        TemporaryHome home;
        TinyHttpServer server;
        arrange(server, fault);
        PluginsFixture plugins(server.url());
        QVERIFY(plugins.isInitialized());
        // Keeps the Silent row short; the other faults fail before the timeout is reached.
        plugins.database().setRequestTimeout(300ms);

        const auto read = taskResult(plugins.database().get(u"gyms/demo"_s));
        QVERIFY(!read.hasValue());
        QCOMPARE(read.error().code, code);
        QVERIFY2(!read.error().message.isEmpty(), "the error says what happened");

        // Writes and queries must meet the same fault with the same code, so the mapping is not
        // tied to get alone.
        const auto written = taskResult(plugins.database().set(u"gyms/demo"_s, {{u"a"_s, 1}}));
        QVERIFY(!written.hasValue());
        QCOMPARE(written.error().code, code);

        const auto queried = taskResult(plugins.database().query({u"gyms"_s, {}, {}, 5}));
        QVERIFY(!queried.hasValue());
        QCOMPARE(queried.error().code, code);
        // Requests did reach the server, so these errors come from its answers and not from a
        // check made before sending.
        QVERIFY(!server.requests().isEmpty());
    }

    void authenticationFailures_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("code");
        // Authentication gives one code for both a dropped connection and silence, where the
        // database gives two.
        QTest::newRow("dropped connection") << Fault::Dropped << u"network-request-failed"_s;
        QTest::newRow("time-out") << Fault::Silent << u"network-request-failed"_s;
        QTest::newRow("HTML error page") << Fault::HtmlPage << u"internal-error"_s;
        QTest::newRow("malformed JSON") << Fault::MalformedJson << u"internal-error"_s;
    }

    void authenticationFailures() {
        QFETCH(Fault, fault);
        QFETCH(QString, code);
        TemporaryHome home;
        TinyHttpServer server;
        arrange(server, fault);
        PluginsFixture plugins(server.url());
        // Authentication has its own timeout, separate from the database's, so it must be
        // shortened here too.
        plugins.auth().setRequestTimeout(300ms);

        const auto signedIn =
            taskResult(plugins.auth().signInWithEmailAndPassword(u"a@b.example"_s, u"secret1"_s));
        QVERIFY(!signedIn.hasValue());
        QCOMPARE(signedIn.error().code, code);
        // A failed sign-in must leave nobody signed in.
        QVERIFY(!plugins.auth().currentUser());

        const auto reset = taskResult(plugins.auth().sendPasswordResetEmail(u"a@b.example"_s));
        QVERIFY(!reset.hasValue());
        QCOMPARE(reset.error().code, code);
    }

    void serviceErrorCodes_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("detail");
        QTest::newRow("unknown e-mail")
            << u"EMAIL_NOT_FOUND"_s << u"user-not-found"_s << u"EMAIL_NOT_FOUND"_s;
        QTest::newRow("wrong password")
            << u"INVALID_PASSWORD"_s << u"wrong-password"_s << u"INVALID_PASSWORD"_s;
        QTest::newRow("either") << u"INVALID_LOGIN_CREDENTIALS"_s << u"invalid-credential"_s
                                << u"INVALID_LOGIN_CREDENTIALS"_s;
        QTest::newRow("bad address")
            << u"INVALID_EMAIL"_s << u"invalid-email"_s << u"INVALID_EMAIL"_s;
        QTest::newRow("disabled") << u"USER_DISABLED"_s << u"user-disabled"_s << u"USER_DISABLED"_s;
        // The part before " : " picks the code and the rest becomes the message. For example,
        // "TOO_MANY_ATTEMPTS_TRY_LATER : Access disabled for now" gives too-many-requests with the
        // message "Access disabled for now".
        QTest::newRow("throttled with detail")
            << u"TOO_MANY_ATTEMPTS_TRY_LATER : Access disabled for now"_s << u"too-many-requests"_s
            << u"Access disabled for now"_s;
        QTest::newRow("weak password") << u"WEAK_PASSWORD : At least 6 characters"_s
                                       << u"weak-password"_s << u"At least 6 characters"_s;
        // The test expects an unlisted code to be lower-cased with underscores turned into
        // hyphens, while the message keeps the original text.
        QTest::newRow("unlisted code")
            << u"SOMETHING_NEW"_s << u"something-new"_s << u"SOMETHING_NEW"_s;
        // The test expects plain text to fall back to internal-error and keep the text as its
        // message.
        QTest::newRow("free text")
            << u"Internal error."_s << u"internal-error"_s << u"Internal error."_s;
    }

    void serviceErrorCodes() {
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(QString, detail);
        const auto error =
            tavrix::plugins::FirebaseAuthentication::errorFromServerMessage(message, 400);
        QCOMPARE(error.code, code);
        QCOMPARE(error.message, detail);
        QCOMPARE(error.httpStatus, 400);
    }

    void serviceErrorReachesCaller() {
        TemporaryHome home;
        TinyHttpServer server;
        // The top-level message, INVALID_PASSWORD, must give wrong-password; the nested errors
        // array repeats the same text.
        server.setReply(
            400, R"({"error":{"code":400,"message":"INVALID_PASSWORD","errors":[)"
                 R"({"message":"INVALID_PASSWORD","domain":"global","reason":"invalid"}]}})");
        PluginsFixture plugins(server.url());
        const auto signedIn =
            taskResult(plugins.auth().signInWithEmailAndPassword(u"a@b.example"_s, u"wrong1"_s));
        QVERIFY(!signedIn.hasValue());
        QCOMPARE(signedIn.error().code, u"wrong-password"_s);
        // The request went where the local emulators put the service, with the API key.
        QCOMPARE(server.requests().size(), 1);
        // Together with the count of one request above, this shows that the 400 answer was not
        // retried.
        QCOMPARE(server.requests().first().target,
                 "/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=test-api-key");
    }
};

QTEST_GUILESS_MAIN(TestPluginFailures)
#include "tst_plugin_failures.moc"
