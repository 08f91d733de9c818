/*
 * Drives the backend HTTP client against a small local server, checking what is sent, what the
 * caller gets and what the log records. Most tests build the client through backendClient, which
 * puts the Firebase auth interceptor ahead of the logger and reads the token from a TokenSource
 * whose user and token each test sets. The server is switched per test to reply, stay silent, drop
 * the connection or send raw bytes. Failures are checked by AppError kind, HTTP status and
 * message. The last two tests check replyResult on a bare QNetworkReply and the logger's value
 * formatting.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

#include "core/network_requests/firebase_auth_interceptor.h"
#include "core/network_requests/http_logger_interceptor.h"
#include "core/network_requests/reply_result.h"
#include "core/network_requests/tavrix_http_client.h"
#include "log_capture.h"
#include "task_result.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using tavrix::platform::AuthUser;
using tavrix::platform::Outcome;
using tavrix::platform::PlatformError;

namespace {

// The authentication plug-in cannot be made to hand out an empty token or fail a token read on
// demand; this stand-in can, and implements nothing else.
class TokenSource : public tavrix::platform::Authentication {
public:
    std::optional<AuthUser> user;
    // Defaults to an empty string, which the "empty token" row relies on: a signed-in user with an
    // empty token must still be refused.
    Outcome<QString> token = QString();

    [[nodiscard]] std::optional<AuthUser> currentUser() const override { return user; }
    QCoro::Task<Outcome<AuthUser>> signInWithEmailAndPassword(QString, QString) override {
        co_return PlatformError{u"operation-not-allowed"_s, {}, 0};
    }
    QCoro::Task<Outcome<void>> signOut() override { co_return Outcome<void>(); }
    QCoro::Task<Outcome<void>> sendPasswordResetEmail(QString) override {
        co_return Outcome<void>();
    }
    // Ignores its flag and hands back whatever token holds, a value or an error, so one field
    // covers both the success and the failure rows.
    QCoro::Task<Outcome<QString>> idToken(bool) override { co_return token; }
    // Gives no subscription; nothing in these tests listens for user or token changes.
    std::unique_ptr<tavrix::platform::Subscription> authStateChanges(UserListener) override {
        return nullptr;
    }
    std::unique_ptr<tavrix::platform::Subscription> idTokenChanges(UserListener) override {
        return nullptr;
    }
};

// The lambda captures auth by reference, so the TokenSource must outlive the returned client. The
// 15 s default is shortened by the failure tests so that a silent server times out quickly.
std::unique_ptr<TavrixHttpClient> backendClient(const QUrl &base, TokenSource &auth,
                                                std::chrono::milliseconds timeout = 15s) {
    std::vector<std::unique_ptr<HttpInterceptor>> interceptors;
    interceptors.push_back(std::make_unique<FirebaseAuthInterceptor>([&auth] { return &auth; }));
    interceptors.push_back(std::make_unique<HttpLoggerInterceptor>());
    return std::make_unique<TavrixHttpClient>(base, std::move(interceptors), timeout);
}

} // namespace

class TestTavrixHttpClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // All three rows expect NotSignedIn and differ only in message; when the token read fails, the
    // error's second field is appended after a colon.
    void refusesWithoutUserOrToken_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("tokenFails");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");

        QTest::newRow("nobody signed in")
            << false << false << int(AppError::Kind::NotSignedIn) << u"User is not authenticated"_s;
        QTest::newRow("empty token") << true << false << int(AppError::Kind::NotSignedIn)
                                     << u"Could not obtain Firebase ID token"_s;
        QTest::newRow("token read fails") << true << true << int(AppError::Kind::NotSignedIn)
                                          << u"Could not obtain Firebase ID token: TOKEN_EXPIRED"_s;
    }

    void refusesWithoutUserOrToken() {
        QFETCH(bool, signedIn);
        QFETCH(bool, tokenFails);
        QFETCH(int, kind);
        QFETCH(QString, message);

        TinyHttpServer server;
        TokenSource auth;
        // Left unset, user stays empty and the request is refused before the token is even needed.
        if (signedIn)
            auth.user = AuthUser{u"uid-1"_s, u"a@b.c"_s, true};
        if (tokenFails)
            auth.token = PlatformError{u"user-token-expired"_s, u"TOKEN_EXPIRED"_s, 400};
        // Started before the client is built, so any entry logged under this category during the
        // call is caught.
        LogCapture log("tavrix.network.http");
        auto client = backendClient(server.url(), auth);

        // The body is a valid JSON object, so only the missing user or token can cause the
        // refusal.
        const auto result = taskResult(client->post(u"/gym/v1/tavrix/members"_s, "{}"));
        QVERIFY(!result.hasValue());
        QCOMPARE(int(result.error().kind), kind);
        QCOMPARE(result.error().message, message);
        // A refused request never leaves the machine and is never logged.
        QVERIFY(server.requests().isEmpty());
        QVERIFY(log.entries().isEmpty());
    }

    void signedInRequestCarriesBearerTokenAndJson() {
        TinyHttpServer server;
        // The reply is JSON so that result->data can be checked as a decoded object below.
        server.setReply(200, R"({"data":[{"name":"Ana"}],"success":true})");
        TokenSource auth;
        auth.user = AuthUser{u"uid-1"_s, u"a@b.c"_s, true};
        auth.token = u"secret-id-token"_s;
        LogCapture log("tavrix.network.http");
        auto client = backendClient(server.url(), auth);

        HttpRequest request;
        request.method = "POST";
        request.url = QUrl(u"/gym/v1/tavrix/members"_s);
        request.body = R"({"gymCode":"G1"})";
        // A caller's own Authorization value is replaced, never sent alongside.
        request.setHeader(u"Authorization"_s, u"Bearer stale"_s);
        const auto result = taskResult(client->send(request));
        QVERIFY(result.hasValue());
        QCOMPARE(result->statusCode, 200);
        QCOMPARE(result->data.toObject().value(u"success"_s), QJsonValue(true));

        // headerValues returns every value of that header, so a stale token sent next to the new
        // one would show as a second entry and fail the comparison.
        QCOMPARE(server.requests().size(), 1);
        const auto &sent = server.requests().first();
        QCOMPARE(sent.method, "POST");
        QCOMPARE(sent.target, "/gym/v1/tavrix/members");
        QCOMPARE(sent.headerValues("Authorization"), QList<QByteArray>{"Bearer secret-id-token"});
        // The request set no Content-Type, so the client is expected to add the JSON type itself.
        QCOMPARE(sent.headerValues("Content-Type"), QList<QByteArray>{"application/json"});
        QCOMPARE(sent.body, R"({"gymCode":"G1"})");

        // The log shows the request and its reply, never the header or the token.
        QCOMPARE(log.entries().size(), 2);
        const QString base = server.url().toString();
        // Each entry is indented four spaces and ends with an indent; the URL is the server base
        // joined with the path, the header list leaves out Authorization, and an empty query
        // prints as {}.
        QCOMPARE(log.entries().at(0),
                 u"    ➡️ REQUEST\n    [POST] "_s + base +
                     u"/gym/v1/tavrix/members\n    Headers: {Content-Type: application/json}\n"
                     "    Body: {\"gymCode\":\"G1\"}\n    Query: {}\n    "_s);
        // The reply data is printed in the describe format, with strings unquoted, as checked in
        // describesValuesAsTheLogShowsThem.
        QCOMPARE(log.entries().at(1), u"    ✅ RESPONSE\n    [200] "_s + base +
                                          u"/gym/v1/tavrix/members\n    Data: {data: [{name: "
                                          "Ana}], success: true}\n    "_s);
        // Checked over every entry and without regard to case, so no spelling of the header name
        // may appear.
        for (const QString &entry : log.entries()) {
            QVERIFY(!entry.contains(u"secret-id-token"_s));
            QVERIFY(!entry.contains(u"Authorization"_s, Qt::CaseInsensitive));
        }
    }

    // Status 0 marks the row where no reply comes at all; it then expects TimeOut and prints null
    // both for status and data.
    void failuresReachCallerAndLog_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("dataText");

        QTest::newRow("server error")
            << 500 << QByteArray(R"({"error":"boom"})") << int(AppError::Kind::Network) << u"500"_s
            << u"{error: boom}"_s;
        QTest::newRow("unauthorised")
            << 401 << QByteArray("Unauthorized") << int(AppError::Kind::Denied) << u"401"_s
            << u"Unauthorized"_s;
        QTest::newRow("no answer")
            << 0 << QByteArray() << int(AppError::Kind::TimeOut) << u"null"_s << u"null"_s;
    }

    void failuresReachCallerAndLog() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, statusText);
        QFETCH(QString, dataText);

        TinyHttpServer server;
        // A zero status cannot be served, so it turns into a silent server that accepts the
        // request and never answers.
        if (status == 0)
            server.setSilent(true);
        else
            server.setReply(status, body);
        TokenSource auth;
        auth.user = AuthUser{u"uid-1"_s, {}, true};
        auth.token = u"tok"_s;
        LogCapture log("tavrix.network.http");
        // 300 ms keeps the "no answer" row short; the other rows are answered long before it.
        auto client = backendClient(server.url(), auth, 300ms);

        QUrlQuery query;
        query.addQueryItem(u"month"_s, u"3"_s);
        const auto result = taskResult(client->get(u"/gym/v1/tavrix/get-point-of-sales"_s, query));
        QVERIFY(!result.hasValue());
        QCOMPARE(int(result.error().kind), kind);
        // The server's status is passed through unchanged, and 0 where no answer came.
        QCOMPARE(result.error().httpStatus, status);

        QCOMPARE(log.entries().size(), 2);
        // The request entry prints the query as {month: 3}, while the error entry below carries it
        // in the URL as ?month=3.
        QVERIFY(log.entries().at(0).contains(u"Query: {month: 3}"_s));
        const QString entry = log.entries().at(1);
        // Only the start and the end are compared, because the message text between them depends
        // on the kind of failure.
        QVERIFY2(entry.startsWith(u"    ❌ ERROR\n    ["_s + statusText + u"] "_s +
                                  server.url().toString() +
                                  u"/gym/v1/tavrix/get-point-of-sales?month=3\n    Message: "_s),
                 qPrintable(entry));
        // The data line shows the decoded JSON, the raw text when the body is not JSON, as with
        // "Unauthorized", or null when nothing came back.
        QVERIFY2(entry.endsWith(u"\n    Data: "_s + dataText + u"\n    "_s), qPrintable(entry));
    }

    // A large reply asked for raw comes back as its bytes, undecoded, and the log names its size
    // only; a failure is decoded as always.
    void rawBodyIsHandedOverUndecoded() {
        TinyHttpServer server;
        const QByteArray body = R"({"success": true, "data": [{"id": "a"}]})";
        server.setReply(200, body);
        TokenSource auth;
        auth.user = AuthUser{u"uid-1"_s, {}, true};
        auth.token = u"tok"_s;
        LogCapture log("tavrix.network.http");
        auto client = backendClient(server.url(), auth);

        HttpRequest request;
        request.url = QUrl(u"/gym/v1/tavrix/members"_s);
        // With this flag set the reply keeps its bytes in rawBody and data stays null, as checked
        // below.
        request.keepsBodyRaw = true;
        const auto reply = taskResult(client->send(request));
        QVERIFY(reply.hasValue());
        QCOMPARE(reply->rawBody, body);
        QVERIFY(reply->data.isNull());
        QCOMPARE(log.entries().size(), 2);
        // The size is the length of the raw body, so the log can show the reply without holding a
        // decoded copy of it.
        QVERIFY2(log.entries().at(1).contains(
                     u"Data: (%1 bytes, read by the caller)"_s.arg(body.size())),
                 qPrintable(log.entries().at(1)));

        // A second server and client reuse the same request, keepsBodyRaw still set, to show that
        // an error body is still decoded for the log.
        TinyHttpServer failing;
        failing.setReply(500, R"({"error":"boom"})");
        TokenSource failingAuth;
        failingAuth.user = auth.user;
        failingAuth.token = u"tok"_s;
        auto failingClient = backendClient(failing.url(), failingAuth);
        const auto failed = taskResult(failingClient->send(request));
        QVERIFY(!failed.hasValue());
        QCOMPARE(failed.error().httpStatus, 500);
        // The same LogCapture is still running, so its entries pile up and last() is the error
        // entry from the failing client.
        QVERIFY(log.entries().last().contains(u"Data: {error: boom}"_s));
    }

    // A request without an answer fails with the time-out error, and reading the abandoned reply
    // must not make Qt complain: any warning fails this test.
    void timeOutIsReportedCleanly() {
        TinyHttpServer server;
        server.setSilent(true);
        // Built with no interceptors, so no user or token is needed and nothing is logged.
        TavrixHttpClient client(server.url(), {}, 200ms);
        // The pattern matches any text, so every warning Qt prints during the call fails the test.
        QTest::failOnWarning(QRegularExpression(u".*"_s));

        const auto result = taskResult(client.get(u"/gym/v1/tavrix/members"_s));
        QVERIFY(!result.hasValue());
        QCOMPARE(int(result.error().kind), int(AppError::Kind::TimeOut));
        // The message names the configured time-out in milliseconds: 200 here, 250 in
        // replyResultNamesEachOutcome.
        QCOMPARE(result.error().message, u"No answer within 200 ms"_s);
        QCOMPARE(result.error().httpStatus, 0);
        // The request did reach the server once; the silence, not a refusal, is what fails the
        // call.
        QCOMPARE(server.requests().size(), 1);
    }

    // A server that closes the connection without a reply may already have acted on the
    // request: a POST (a push notification, a sale) must not be sent again behind the caller's
    // back, while a GET may be.
    void droppedConnectionSendsPostOnce_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("once");
        const QByteArray body = R"({"memberId":"m1"})";
        QTest::newRow("POST") << QByteArray("POST") << body << true;
        QTest::newRow("POST without body") << QByteArray("POST") << QByteArray() << true;
        QTest::newRow("PATCH") << QByteArray("PATCH") << body << true;
        // PATCH is held to a single send along with POST; only GET may be sent more than once.
        QTest::newRow("GET") << QByteArray("GET") << QByteArray() << false;
    }

    void droppedConnectionSendsPostOnce() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        QFETCH(bool, once);

        TinyHttpServer server;
        // The server accepts each request and closes the connection without any reply.
        server.setDropConnections(true);
        // The 5 s time-out is long enough that the failure comes from the dropped connection, not
        // from the time-out.
        TavrixHttpClient client(server.url(), {}, 5s);

        HttpRequest request;
        request.method = method;
        request.url = QUrl(u"/gym/v1/tavrix/send-push-notification"_s);
        request.body = body;
        const auto result = taskResult(client.send(request));
        QVERIFY(!result.hasValue());
        QCOMPARE(int(result.error().kind), int(AppError::Kind::Network));
        QCOMPARE(result.error().httpStatus, 0);
        // Qt's own resends happen before the failure is reported, so the count is final here.
        if (once)
            QCOMPARE(server.requests().size(), 1);
        else
            QVERIFY(server.requests().size() >= 1);
        // Every attempt, resent GETs included, must carry the same method and body.
        for (const auto &sent : server.requests()) {
            QCOMPARE(sent.method, method);
            QCOMPARE(sent.body, body);
        }
    }

    // A success status is only a success once the whole body has arrived: a reply that breaks
    // off carries a partial body, which must never reach the caller as the answer.
    void replyCutShortFails_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("whole");

        const QByteArray body = R"({"data":[{"name":"Ana"}],"success":true})";
        // Content-Length claims 40 bytes more than are sent; for this 40-byte body the header
        // reads 80, so the reply ends halfway.
        const QByteArray longer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                  "Content-Length: " +
                                  QByteArray::number(body.size() + 40) + "\r\n\r\n" + body;
        // One chunk whose size is written in hex, 40 bytes giving "28", with no zero-length chunk
        // after it, so the reply never ends properly.
        const QByteArray chunked = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                   "Transfer-Encoding: chunked\r\n\r\n" +
                                   QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n";
        QTest::newRow("POST, shorter than its Content-Length")
            << QByteArray("POST") << longer << false;
        QTest::newRow("GET, shorter than its Content-Length")
            << QByteArray("GET") << longer << false;
        QTest::newRow("POST, chunks without the last") << QByteArray("POST") << chunked << false;
        // The same body with an exact Content-Length is complete even though the connection closes
        // after it, so it must succeed.
        QTest::newRow("POST, whole, then closed")
            << QByteArray("POST")
            << "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n\r\n" + body
            << true;
    }

    void replyCutShortFails() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, reply);
        QFETCH(bool, whole);

        TinyHttpServer server;
        // The server sends these bytes as they are, status line and headers included.
        server.setRawReply(reply);
        TokenSource auth;
        auth.user = AuthUser{u"uid-1"_s, {}, true};
        auth.token = u"tok"_s;
        LogCapture log("tavrix.network.http");
        auto client = backendClient(server.url(), auth, 5s);

        HttpRequest request;
        request.method = method;
        request.url = QUrl(u"/gym/v1/tavrix/members"_s);
        // GET goes out without a body; the other methods carry a small JSON object.
        request.body = method == "GET" ? QByteArray() : QByteArray(R"({"gymCode":"G1"})");
        const auto result = taskResult(client->send(request));
        // Two entries whatever the outcome: the request, then either the response or the error.
        QCOMPARE(log.entries().size(), 2);
        if (whole) {
            QVERIFY(result.hasValue());
            QCOMPARE(result->statusCode, 200);
            QCOMPARE(result->data.toObject().value(u"success"_s), QJsonValue(true));
            QVERIFY(log.entries().at(1).startsWith(u"    ✅ RESPONSE\n    [200] "_s));
        } else {
            QVERIFY(!result.hasValue());
            QCOMPARE(int(result.error().kind), int(AppError::Kind::Network));
            QCOMPARE(result.error().httpStatus, 0);
            QVERIFY(!result.error().message.isEmpty());
            // The log tells the failure, without the partial body.
            QVERIFY2(log.entries().at(1).startsWith(u"    ❌ ERROR\n    [null] "_s),
                     qPrintable(log.entries().at(1)));
            QVERIFY2(log.entries().at(1).endsWith(u"\n    Data: null\n    "_s),
                     qPrintable(log.entries().at(1)));
        }
        // The server answered (in part): nothing is sent again, whatever the method.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, method);
    }

    // Every reply read through `replyResult` (the backend client, the installer download, the
    // configuration file, pictures) names its failure the same way.
    void replyResultNamesEachOutcome_data() {
        // serverDoes picks the server's behaviour: reply with status, stay silent, drop the
        // connection, or cut a success short.
        QTest::addColumn<QString>("serverDoes");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("httpStatus");
        // In the success rows kind and the error checks are unused, because the test returns after
        // comparing the value.
        QTest::newRow("whole answer") << u"reply"_s << 200 << true << 0 << 200;
        QTest::newRow("created") << u"reply"_s << 201 << true << 0 << 201;
        QTest::newRow("forbidden")
            << u"reply"_s << 403 << false << int(AppError::Kind::Denied) << 403;
        QTest::newRow("not found")
            << u"reply"_s << 404 << false << int(AppError::Kind::NotFound) << 404;
        QTest::newRow("server error")
            << u"reply"_s << 503 << false << int(AppError::Kind::Network) << 503;
        QTest::newRow("no answer")
            << u"silent"_s << 0 << false << int(AppError::Kind::TimeOut) << 0;
        QTest::newRow("connection dropped")
            << u"drop"_s << 0 << false << int(AppError::Kind::Network) << 0;
        // The reply announces 400 bytes and sends only the 11 of the body, and must count as a
        // network failure with no status.
        QTest::newRow("success cut short")
            << u"cut"_s << 200 << false << int(AppError::Kind::Network) << 0;
    }

    void replyResultNamesEachOutcome() {
        QFETCH(QString, serverDoes);
        QFETCH(int, status);
        QFETCH(bool, ok);
        QFETCH(int, kind);
        QFETCH(int, httpStatus);

        TinyHttpServer server;
        const QByteArray body = R"({"data":[]})";
        if (serverDoes == u"silent"_s)
            server.setSilent(true);
        else if (serverDoes == u"drop"_s)
            server.setDropConnections(true);
        else if (serverDoes == u"cut"_s)
            server.setRawReply("HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n" + body);
        else
            server.setReply(status, body);

        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(server.url().toString() + u"/file"_s));
        // 250 ms is the time-out that the silent row expects to find named in the error message.
        request.setTransferTimeout(250);
        // Owned here, so the reply is deleted when the test returns whatever the outcome.
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // Waits up to 5 s, well beyond the 250 ms time-out, so even the silent row finishes.
        QVERIFY(finished.wait(5000));

        // On success the value is the HTTP status; otherwise an AppError gives kind, status and
        // message.
        const Result<int> answered = replyResult(*reply);
        QCOMPARE(answered.hasValue(), ok);
        if (ok) {
            QCOMPARE(answered.value(), status);
            // The body can still be read after replyResult, so the result can be checked without
            // consuming the reply.
            QCOMPARE(reply->readAll(), body);
            return;
        }
        QCOMPARE(int(answered.error().kind), kind);
        QCOMPARE(answered.error().httpStatus, httpStatus);
        QVERIFY(!answered.error().message.isEmpty());
        if (serverDoes == u"silent"_s)
            QCOMPARE(answered.error().message, u"No answer within 250 ms"_s);
    }

    void describesValuesAsTheLogShowsThem() {
        // Null prints as null; object keys and strings print without quotes, numbers as written
        // (2.5), with ": " and ", " between parts.
        QCOMPARE(HttpLoggerInterceptor::describe(QJsonValue::Null), u"null"_s);
        QCOMPARE(HttpLoggerInterceptor::describe(QJsonObject{{u"a"_s, 1}, {u"b"_s, 2.5}}),
                 u"{a: 1, b: 2.5}"_s);
        QCOMPARE(HttpLoggerInterceptor::describe(QJsonArray{true, QJsonValue::Null, u"x"_s}),
                 u"[true, null, x]"_s);
    }
};

QTEST_GUILESS_MAIN(TestTavrixHttpClient)
#include "tst_tavrix_http_client.moc"
