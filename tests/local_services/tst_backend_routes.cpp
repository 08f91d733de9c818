// The shared pieces of every backend endpoint: routing by method and path (with "{name}"
// segments), the token check, the gym check, typed body and query reading, and the envelope.

#include "backend/backend_service.h"
#include "direct_services.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tavrix::local_services;
using backend::JsonType;

// A single BackendService, built once in initTestCase over DirectServices, serves every test here,
// so its routes and call counts last across test functions. The tests that count calls use
// "counted %1" paths that no other test requests, so those counts start at zero.
class TestBackendRoutes : public QObject {
    Q_OBJECT

private:
    // Opened once in initTestCase. It supplies the storage, authentication, rules and Firestore
    // objects that the backend is built on.
    DirectServices m_services;
    std::unique_ptr<BackendService> m_backend;
    QHash<QString, QString> m_tokens; // "admin", "pending", "stranger" → ID token

    // The optional decides the kind of account: true makes an approved administrator of Gym A,
    // false an unapproved one, and nullopt an account with no administrator standing. qFatal ends
    // the whole run, because every later row depends on these tokens existing.
    QString addAccount(const QString &name, const std::optional<bool> &approvedAdminOfGymA) {
        const auto token = m_services.addAccount(name, approvedAdminOfGymA);
        if (!token)
            qFatal("account %s", qPrintable(name));
        return *token;
    }

    // Builds the request the way the server would see it. The target is put after "/backend" and
    // the decoded path is split into segments. For example, "/area/v1/gyms/Gym%20A/items?page=2"
    // gives segments backend, area, v1, gyms, "Gym A", items and the query page=2.
    tavrix::local_services::HttpReply call(const QByteArray &method, const QString &target,
                                           const QByteArray &body, const QString &caller) {
        const QUrl url(u"http://127.0.0.1/backend"_s + target);
        // The application has a request type of this name too.
        tavrix::local_services::HttpRequest request;
        request.method = method;
        request.segments = url.path().mid(1).split(u'/');
        request.query = QUrlQuery(url);
        request.body = body;
        // An empty caller sends no authorization header at all, which the "no token" rows rely on
        // to get 401.
        if (!caller.isEmpty())
            request.headers.insert("authorization", "Bearer " + m_tokens.value(caller).toUtf8());
        return m_backend->handle(request);
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(m_services.open(error), qPrintable(error));
        // Built only after open() succeeds, because it dereferences auth, rules and firestore from
        // the opened services.
        m_backend = std::make_unique<BackendService>(m_services.storage, *m_services.auth,
                                                     *m_services.rules, *m_services.firestore);
        m_tokens.insert(u"admin"_s, addAccount(u"admin"_s, true));
        m_tokens.insert(u"pending"_s, addAccount(u"pending"_s, false));
        m_tokens.insert(u"stranger"_s, addAccount(u"stranger"_s, std::nullopt));

        // The echo route requires gymName as text. count and tags are optional; note is optional
        // and may also be null, as the "accepted" row's "note": null shows. The body is checked
        // before the gym, so the name handed to refuseUnlessManages is already known to be text.
        m_backend->addRoute("POST", u"/area/v1/echo"_s, [](BackendCall &call) {
            const auto body = call.bodyObject({{"gymName"_L1, JsonType::Text},
                                               {"count"_L1, JsonType::Integer, false},
                                               {"note"_L1, JsonType::Text, false, true},
                                               {"tags"_L1, JsonType::Array, false}});
            if (!body)
                return body.refusal();
            if (const auto refused = call.refuseUnlessManages(body->value("gymName"_L1).toString()))
                return *refused;
            // Returns the whole parsed body, including fields no rule declares;
            // dataComesBackInTheEnvelope relies on this for "extra".
            return backend::succeed(*body);
        });
        // "{gym}" matches any single segment. pathValue gives it back decoded, so "Gym%20A" in the
        // target is checked as "Gym A".
        m_backend->addRoute("GET", u"/area/v1/gyms/{gym}/items"_s, [](BackendCall &call) {
            if (const auto refused = call.refuseUnlessManages(call.pathValue(u"gym"_s)))
                return *refused;
            const auto page = call.queryInteger(u"page"_s);
            if (!page)
                return page.refusal();
            return backend::succeed(QJsonArray{call.pathValue(u"gym"_s), double(*page)});
        });
        // This literal path would also match the "{gym}" pattern registered before it. The
        // "literal wins over placeholder" row expects the literal to be chosen.
        m_backend->addRoute("GET", u"/area/v1/gyms/all/items"_s,
                            [](BackendCall &) { return backend::succeed(u"literal"_s); });
        // A public route: no token is needed. It answers with a bare 302 reply carrying a Location
        // header instead of the JSON envelope.
        m_backend->addRoute(
            "GET", u"/area/v1/open"_s,
            [](BackendCall &call) {
                const auto to = call.queryText(u"to"_s);
                if (!to)
                    return to.refusal();
                return HttpReply{302, "moved", "text/plain", {{"Location", to->toUtf8()}}, {}};
            },
            BackendService::Access::Public);
    }

    // Each row gives a request, the expected status, and a piece of the expected message. An empty
    // message expects nothing in particular, because contains() of an empty string is true.
    void requests_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("caller"); // empty: no token
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // a part of it, for refusals

        const QByteArray good = R"({"gymName": "Gym A", "count": 3, "note": null})";
        QTest::newRow("accepted") << QByteArray("POST") << u"/area/v1/echo"_s << good << u"admin"_s
                                  << 200 << QString();
        // An unregistered path gives 404, while a registered path with another method gives 405.
        // This separates "no such route" from "wrong method".
        QTest::newRow("unknown path") << QByteArray("POST") << u"/area/v1/echoes"_s << good
                                      << u"admin"_s << 404 << u"Not found"_s;
        QTest::newRow("other method")
            << QByteArray("PUT") << u"/area/v1/echo"_s << good << u"admin"_s << 405 << u"Method"_s;
        // The same valid body fails on the token alone (401), or on the caller's standing (403)
        // for the pending and stranger accounts.
        QTest::newRow("no token") << QByteArray("POST") << u"/area/v1/echo"_s << good << QString()
                                  << 401 << u"Unauthorized"_s;
        QTest::newRow("not approved") << QByteArray("POST") << u"/area/v1/echo"_s << good
                                      << u"pending"_s << 403 << u"Forbidden"_s;
        QTest::newRow("no administrator") << QByteArray("POST") << u"/area/v1/echo"_s << good
                                          << u"stranger"_s << 403 << u"Forbidden"_s;
        QTest::newRow("another gym")
            << QByteArray("POST") << u"/area/v1/echo"_s << QByteArray(R"({"gymName": "Gym B"})")
            << u"admin"_s << 403 << u"Forbidden"_s;
        QTest::newRow("malformed JSON")
            << QByteArray("POST") << u"/area/v1/echo"_s << QByteArray(R"({"gymName")") << u"admin"_s
            << 400 << u"Invalid JSON"_s;
        QTest::newRow("a list as body")
            << QByteArray("POST") << u"/area/v1/echo"_s << QByteArray("[]") << u"admin"_s << 400
            << u"JSON object"_s;
        // An empty body is refused as "not a JSON object", the same as a list.
        QTest::newRow("no body") << QByteArray("POST") << u"/area/v1/echo"_s << QByteArray()
                                 << u"admin"_s << 400 << u"JSON object"_s;
        QTest::newRow("missing field")
            << QByteArray("POST") << u"/area/v1/echo"_s << QByteArray(R"({"count": 3})")
            << u"admin"_s << 400 << u"\"gymName\""_s;
        QTest::newRow("text as number")
            << QByteArray("POST") << u"/area/v1/echo"_s
            << QByteArray(R"({"gymName": "Gym A", "count": "3"})") << u"admin"_s << 400
            << u"\"count\" must be a whole number"_s;
        // JSON numbers are not split into integers and fractions, so 3 passes as a whole number
        // while 2.5 is refused by value.
        QTest::newRow("fraction as whole number")
            << QByteArray("POST") << u"/area/v1/echo"_s
            << QByteArray(R"({"gymName": "Gym A", "count": 2.5})") << u"admin"_s << 400
            << u"\"count\""_s;
        // gymName is not nullable, so null is refused with the type message, unlike "note": null
        // in the accepted row.
        QTest::newRow("null where none may be")
            << QByteArray("POST") << u"/area/v1/echo"_s << QByteArray(R"({"gymName": null})")
            << u"admin"_s << 400 << u"\"gymName\" must be a text"_s;
        QTest::newRow("optional field of the wrong type")
            << QByteArray("POST") << u"/area/v1/echo"_s
            << QByteArray(R"({"gymName": "Gym A", "tags": {}})") << u"admin"_s << 400
            << u"\"tags\" must be a list"_s;
        QTest::newRow("placeholder segment")
            << QByteArray("GET") << u"/area/v1/gyms/Gym%20A/items?page=2"_s << QByteArray()
            << u"admin"_s << 200 << QString();
        QTest::newRow("placeholder segment, another gym")
            << QByteArray("GET") << u"/area/v1/gyms/Gym%20B/items?page=2"_s << QByteArray()
            << u"admin"_s << 403 << u"Forbidden"_s;
        QTest::newRow("query number missing")
            << QByteArray("GET") << u"/area/v1/gyms/Gym%20A/items"_s << QByteArray() << u"admin"_s
            << 400 << u"\"page\""_s;
        QTest::newRow("query number malformed")
            << QByteArray("GET") << u"/area/v1/gyms/Gym%20A/items?page=two"_s << QByteArray()
            << u"admin"_s << 400 << u"whole number"_s;
        // Gets 200 with the literal route's answer. The "{gym}" route would have demanded a page
        // query and a managed gym named "all".
        QTest::newRow("literal wins over placeholder")
            << QByteArray("GET") << u"/area/v1/gyms/all/items"_s << QByteArray() << u"admin"_s
            << 200 << QString();
        QTest::newRow("public route without token")
            << QByteArray("GET") << u"/area/v1/open?to=%2Fthere"_s << QByteArray() << QString()
            << 302 << QString();
        // An empty "to=" is refused in the same way as a missing one.
        QTest::newRow("public route, missing query text")
            << QByteArray("GET") << u"/area/v1/open?to="_s << QByteArray() << QString() << 400
            << u"\"to\""_s;
    }
    // A 302 has no envelope, so only its first header is checked. Every other reply must be an
    // envelope whose "success" is true exactly for 200, that always has "data", and whose message
    // contains the row's text.
    void requests() {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        QFETCH(QString, caller);
        QFETCH(int, status);
        QFETCH(QString, message);
        const auto reply = call(method, target, body, caller);
        QCOMPARE(reply.status, status);
        if (status == 302) {
            QCOMPARE(reply.headers.value(0),
                     (std::pair<QByteArray, QByteArray>{"Location", "/there"}));
            return;
        }
        const QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
        QCOMPARE(envelope.value("success"_L1).toBool(), status == 200);
        QVERIFY(envelope.contains("data"_L1));
        QVERIFY2(envelope.value("message"_L1).toString().contains(message),
                 qPrintable(envelope.value("message"_L1).toString()));
    }

    // Checks the data part rather than the status. The items route returns [gym, page], so page=7
    // comes back as the number 7 next to "Gym A".
    void dataComesBackInTheEnvelope() {
        const auto echo = call("POST", u"/area/v1/echo"_s,
                               R"({"gymName": "Gym A", "extra": [1, 2]})", u"admin"_s);
        const QJsonObject data =
            QJsonDocument::fromJson(echo.body).object().value("data"_L1).toObject();
        QCOMPARE(data.value("extra"_L1).toArray(), (QJsonArray{1, 2}));
        const auto list = call("GET", u"/area/v1/gyms/Gym%20A/items?page=7"_s, {}, u"admin"_s);
        QCOMPARE(QJsonDocument::fromJson(list.body).object().value("data"_L1).toArray(),
                 (QJsonArray{u"Gym A"_s, 7}));
    }

    // Endpoints run on several worker threads at once; every call counts, and the counts of
    // paths seen for the first time on two threads at once are neither lost nor leaked.
    void callsAreCountedFromManyThreads() {
        // 8 threads × 3000 calls = 24000 calls over 50 paths. Because i % 50 cycles evenly through
        // 3000 calls, each thread hits each path 60 times: 480 calls per path in all.
        constexpr int threads = 8;
        constexpr int callsPerThread = 3000;
        constexpr int paths = 50;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([this] {
                for (int i = 0; i < callsPerThread; ++i) {
                    tavrix::local_services::HttpRequest request;
                    request.method = "GET";
                    // Segments are built directly, with "backend" first as call() would produce,
                    // but with no headers, so every call ends in 401.
                    request.segments = QStringList{
                        u"backend"_s, u"area"_s, u"v1"_s, u"gyms"_s, u"counted %1"_s.arg(i % paths),
                        u"items"_s};
                    // No token: counted, then refused before the storage is read.
                    if (m_backend->handle(request).status != 401)
                        qFatal("an unsigned call was not refused");
                }
            });
        }
        for (std::thread &worker : workers)
            worker.join();
        // Counts are kept per concrete path, with the gym segment as sent, not per route pattern.
        // Each of the 50 paths must show exactly 480.
        for (int p = 0; p < paths; ++p)
            QCOMPARE(m_backend->callCount(u"/area/v1/gyms/counted %1/items"_s.arg(p)),
                     threads * callsPerThread / paths);
    }

    // Seconds are rounded down and nanoseconds are never negative. So −1 µs becomes −1 s plus
    // 999999000 ns, and −2000000 µs is exactly −2 s and 0 ns. 1741343400123456 µs splits into
    // 1741343400 s and 123456 µs × 1000 = 123456000 ns.
    void timestamps_data() {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("nanos");
        QTest::newRow("epoch") << qint64(0) << 0.0 << 0.0;
        QTest::newRow("with microseconds")
            << qint64(1741343400123456) << 1741343400.0 << 123456000.0;
        QTest::newRow("before 1970") << qint64(-1) << -1.0 << 999999000.0;
        QTest::newRow("whole second before 1970") << qint64(-2000000) << -2.0 << 0.0;
    }
    void timestamps() {
        QFETCH(qint64, micros);
        QFETCH(double, seconds);
        QFETCH(double, nanos);
        const QJsonObject json = backend::timestampJson(micros);
        QCOMPARE(json.value("_seconds"_L1).toDouble(), seconds);
        QCOMPARE(json.value("_nanoseconds"_L1).toDouble(), nanos);
    }
};

QTEST_GUILESS_MAIN(TestBackendRoutes)
#include "tst_backend_routes.moc"
