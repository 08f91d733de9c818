// The services' HTTP server against clients that misbehave: oversized or malformed requests,
// foreign Host names, silent connections, floods of sign-ins; and what it leaves on disk and in
// the log.

#include "local_server.h"
#include "local_services_fixture.h"
#include "one_admin_seed.h"
#include "plugins_fixture.h"
#include "raw_http.h"
#include "task_result.h"
#include "temporary_home.h"
#include "test_time.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray request(const QByteArray &head, const QByteArray &body = {}) {
    return head + "\r\n\r\n" + body;
}

/// Slow clients: each of `count` connections sends the first `atOnce` of `bytes` whole, then
/// the rest a byte every 20 ms, and keeps what comes back.
class Trickle : public QObject {
public:
    Trickle(const QUrl &server, int count, QByteArray bytes, qsizetype atOnce = 0)
        : m_bytes(std::move(bytes))
        , m_atOnce(atOnce) {
        for (int i = 0; i < count; ++i) {
            auto *socket = new QTcpSocket(this);
            const qsizetype index = m_clients.size();
            m_clients.append(Client{socket, 0, {}});
            connect(socket, &QTcpSocket::connected, this, [this, index] {
                Client &client = m_clients[index];
                client.sent = client.socket->write(m_bytes.first(m_atOnce));
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, index] {
                m_clients[index].answer += m_clients[index].socket->readAll();
            });
            socket->connectToHost(server.host(), quint16(server.port()));
        }
        connect(&m_tick, &QTimer::timeout, this, [this] {
            for (Client &client : m_clients) {
                if (client.socket->state() == QAbstractSocket::ConnectedState &&
                    client.sent < m_bytes.size())
                    client.sent += client.socket->write(m_bytes.mid(client.sent, 1));
            }
        });
        m_tick.start(20);
    }

    /// The fewest bytes a connection has sent.
    [[nodiscard]] qsizetype leastSent() const {
        qsizetype least = m_bytes.size();
        for (const Client &client : m_clients)
            least = std::min(least, client.sent);
        return least;
    }
    /// How many connections were answered with `status`.
    [[nodiscard]] int answered(int status) const {
        const QByteArray line = "HTTP/1.1 " + QByteArray::number(status) + ' ';
        return int(std::count_if(m_clients.begin(), m_clients.end(),
                                 [&line](const Client &c) { return c.answer.startsWith(line); }));
    }

private:
    struct Client {
        QTcpSocket *socket = nullptr;
        qsizetype sent = 0;
        QByteArray answer;
    };

    QByteArray m_bytes;
    qsizetype m_atOnce;
    QList<Client> m_clients;
    QTimer m_tick;
};

/// Clients that each send their request at once, whole or not, and then wait. Those that take
/// their replies keep what comes back; the others take the first bytes of their reply only
/// (enough for its status) and never the rest.
class Senders : public QObject {
public:
    Senders(const QUrl &server, const QList<QByteArray> &requests, bool takeReplies = true)
        : m_takeReplies(takeReplies) {
        for (const QByteArray &bytes : requests) {
            auto *socket = new QTcpSocket(this);
            const qsizetype index = m_clients.size();
            m_clients.append(Client{socket, {}});
            if (!takeReplies)
                socket->setReadBufferSize(16 * 1024);
            connect(socket, &QTcpSocket::connected, this,
                    [socket, bytes] { socket->write(bytes); });
            if (takeReplies) {
                connect(socket, &QTcpSocket::readyRead, this, [this, index] {
                    m_clients[index].answer += m_clients[index].socket->readAll();
                });
            }
            socket->connectToHost(server.host(), quint16(server.port()));
        }
    }

    /// The status client `index` was answered with; 0 while no answer began.
    [[nodiscard]] int status(qsizetype index) const {
        const Client &client = m_clients.at(index);
        return answerStatus(m_takeReplies ? client.answer : client.socket->peek(12));
    }
    /// How many clients were answered with `status`; with 0, how many were answered at all.
    [[nodiscard]] int answered(int status = 0) const {
        int count = 0;
        for (qsizetype i = 0; i < m_clients.size(); ++i) {
            const int answer = this->status(i);
            count += (status == 0 ? answer != 0 : answer == status) ? 1 : 0;
        }
        return count;
    }
    void abort() {
        for (const Client &client : std::as_const(m_clients))
            client.socket->abort();
    }

private:
    struct Client {
        QTcpSocket *socket = nullptr;
        QByteArray answer;
    };

    bool m_takeReplies;
    QList<Client> m_clients;
};

/// Clients that each open a connection and send a request but for its last byte; whenever the
/// services close one's connection (for a newer one, or refusing its request), it opens a new
/// one and sends the same again. Or, `AgainWhenAnswered`, clients that keep their connection and
/// send the whole request again as soon as its answer is in: each of them is always just
/// answered.
class Churn : public QObject {
public:
    enum class Sending { AllButTheLastByte, AgainWhenAnswered };

    Churn(const QUrl &server, int count, QByteArray request,
          Sending sending = Sending::AllButTheLastByte)
        : m_server(server)
        , m_request(std::move(request))
        , m_sending(sending) {
        for (int i = 0; i < count; ++i)
            open();
    }
    ~Churn() override { m_stopped = true; }

    /// How many of its connections the services closed.
    [[nodiscard]] int closed() const { return m_closed; }
    /// How many of its requests were answered (sending them again when answered).
    [[nodiscard]] int answered() const { return m_answered; }

private:
    void open() {
        auto *socket = new QTcpSocket(this);
        const bool again = m_sending == Sending::AgainWhenAnswered;
        connect(socket, &QTcpSocket::connected, socket,
                [this, socket, again] { socket->write(again ? m_request : m_request.chopped(1)); });
        auto *received = new QByteArray;
        connect(socket, &QObject::destroyed, socket, [received] { delete received; });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, again, received] {
            if (!again) {
                socket->readAll();
                return;
            }
            *received += socket->readAll();
            while (const qsizetype length = wholeAnswerLength(*received)) {
                received->remove(0, length);
                ++m_answered;
                socket->write(m_request);
            }
        });
        connect(socket, &QTcpSocket::stateChanged, this,
                [this, socket](QAbstractSocket::SocketState state) {
                    if (state != QAbstractSocket::UnconnectedState || m_stopped)
                        return;
                    ++m_closed;
                    socket->deleteLater();
                    open();
                });
        socket->connectToHost(m_server.host(), quint16(m_server.port()));
    }

    QUrl m_server;
    QByteArray m_request;
    Sending m_sending;
    int m_closed = 0;
    int m_answered = 0;
    bool m_stopped = false;
};

/// The status of `request` sent on a new connection, the event loop running meanwhile; 0 when
/// no whole answer came within ten seconds (at the test time scale).
int statusOnNewConnection(const QUrl &server, const QByteArray &request) {
    QTcpSocket socket;
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
    socket.connectToHost(server.host(), quint16(server.port()));
    socket.write(request);
    if (!QTest::qWaitFor([&] { return wholeAnswerLength(answer) > 0; },
                         tavrix::test::scaledMs(10000)))
        return 0;
    return answerStatus(answer);
}

} // namespace

class TestLocalServer : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalServicesFixture> m_demo; // the demo seed, for the tests that share it

private:
    /// The status of an application's write of a product of Gym A, as `idToken` makes it.
    static int writeProduct(LocalServicesFixture &services, const QString &idToken) {
        const QJsonObject product{
            {u"fields"_s, QJsonObject{{u"name"_s, QJsonObject{{u"stringValue"_s, u"Water"_s}}}}}};
        return services
            .request("PATCH", services.documentUrl(u"gyms/Gym A/inventory/water"_s), product,
                     idToken)
            .status;
    }

    /// The application's read and write of Gym A, sign-in and token refresh through its own
    /// plug-ins, `rounds` times over: those that failed, with why.
    static QStringList applicationRequests(PluginsFixture &client,
                                           const LocalServicesFixture::User &admin, int rounds) {
        QStringList failures;
        const auto note = [&failures](const char *what, const auto &outcome) {
            if (!outcome)
                failures.append(QLatin1String(what) + u": "_s + outcome.error().message);
        };
        for (int round = 0; round < rounds; ++round) {
            note("read", taskResult(client.database().get(u"gyms/Gym A"_s)));
            const tavrix::platform::DocumentData product{{u"name"_s, u"Water"_s}};
            note("write",
                 taskResult(client.database().set(u"gyms/Gym A/inventory/water"_s, product)));
            note("sign-in",
                 taskResult(client.auth().signInWithEmailAndPassword(admin.email, admin.password)));
            note("token refresh", taskResult(client.auth().idToken(true)));
        }
        return failures;
    }

    /// The status of an application's read of Gym A's document, as `idToken` makes it.
    static int readGym(LocalServicesFixture &services, const QString &idToken) {
        return services.request("GET", services.documentUrl(u"gyms/Gym A"_s), QByteArray(), idToken)
            .status;
    }

private Q_SLOTS:
    void cleanupTestCase() { m_demo.reset(); }

    void refusedAtTheDoor_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::newRow("loopback address") << request("GET / HTTP/1.1\r\nHost: 127.0.0.1") << 200;
        QTest::newRow("localhost with a port")
            << request("GET / HTTP/1.1\r\nHost: localhost:8080") << 200;
        QTest::newRow("IPv6 loopback") << request("GET / HTTP/1.1\r\nHost: [::1]:80") << 200;
        QTest::newRow("a site's name (DNS rebinding)")
            << request("GET / HTTP/1.1\r\nHost: attacker.example:8080") << 403;
        QTest::newRow("loopback name as a prefix")
            << request("GET / HTTP/1.1\r\nHost: localhost.attacker.example") << 403;
        QTest::newRow("no Host") << request("GET / HTTP/1.1") << 400;
        QTest::newRow("no Host, HTTP/1.0") << request("GET / HTTP/1.0") << 200;
        // An empty Host is refused whatever the version, so that a request and its HTTP/1.1
        // form are taken alike.
        QTest::newRow("empty Host") << request("GET / HTTP/1.1\r\nHost:") << 400;
        QTest::newRow("empty Host, HTTP/1.0") << request("GET / HTTP/1.0\r\nHost: ") << 400;
        // Another reader would end the line at a lone CR or LF, or the text at a NUL.
        QTest::newRow("a bare LF inside a header value")
            << request("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Note: a\nX-Other: b") << 400;
        QTest::newRow("a bare CR inside a header value")
            << request("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Note: a\rb") << 400;
        QTest::newRow("a NUL inside a header value")
            << request("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Note: a" + QByteArray(1, '\0') + "b")
            << 400;
        QTest::newRow("a bare LF ending the Host value")
            << request("GET / HTTP/1.1\r\nHost: 127.0.0.1\n") << 400;
        QTest::newRow("two Hosts")
            << request("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: attacker.example") << 400;
        QTest::newRow("a length beyond the limit, body never sent")
            << request("POST /v1/x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 107374182400")
            << 413;
        QTest::newRow("just beyond the limit")
            << request("PATCH /v1/x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10485761")
            << 413;
        QTest::newRow("a body without a length")
            << request("POST /backend/x HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked",
                       "5\r\nhello\r\n0\r\n\r\n")
            << 411;
        QTest::newRow("two lengths")
            << request("POST /v1/x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n"
                       "Content-Length: 20",
                       "{}")
            << 400;
        QTest::newRow("a length that is no number")
            << request("POST /v1/x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: -1") << 400;
        QTest::newRow("header too large")
            << request("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: " +
                       QByteArray(70 * 1024, 'a'))
            << 431;
        QTest::newRow("folded header line")
            << request("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n X-Folded: yes") << 400;
        QTest::newRow("other protocol version")
            << request("GET / HTTP/2.0\r\nHost: 127.0.0.1") << 505;
        QTest::newRow("target that is no path")
            << request("GET http://attacker.example/ HTTP/1.1\r\nHost: 127.0.0.1") << 400;
    }
    void refusedAtTheDoor() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        LocalServicesFixture services({.useDemoSeed = false});
        QVERIFY(services.isValid());
        const QByteArray answer = services.rawExchange(bytes);
        QVERIFY2(answerStatus(answer) == status, answer.left(300).constData());
        if (status != 200)
            QVERIFY(answer.contains("Connection: close"));
        // The server serves on.
        QCOMPARE(services.request("GET", services.baseUrl()).status, 200);
    }

    // A page of another site can make a browser send requests here (a text/plain POST needs no
    // preflight); the program itself sends no Origin. Every route refuses an origin other than
    // the services' own, except the e-invoice authorisation page and the address it sends the
    // browser back to.
    void foreignOriginsAreRefused_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("origin"); // "{port}" stands for the services' port
        QTest::addColumn<int>("status");

        const QByteArray foreign = "https://attacker.example";
        const QByteArray reset =
            R"({"requestType": "PASSWORD_RESET", "email": "demo@tavrix.local"})";
        const QByteArray wrongPassword =
            R"({"email": "demo@tavrix.local", "password": "guess", "returnSecureToken": true})";
        QTest::newRow("sign-in, foreign origin")
            << "POST"_ba << u"identity:signInWithPassword"_s << wrongPassword << foreign << 403;
        QTest::newRow("sign-in, no origin") << "POST"_ba << u"identity:signInWithPassword"_s
                                            << wrongPassword << QByteArray() << 400;
        QTest::newRow("sign-in, the services' own origin")
            << "POST"_ba << u"identity:signInWithPassword"_s << wrongPassword
            << "http://127.0.0.1:{port}"_ba << 400;
        QTest::newRow("sign-in, own origin by the name localhost")
            << "POST"_ba << u"identity:signInWithPassword"_s << wrongPassword
            << "http://localhost:{port}"_ba << 400;
        QTest::newRow("sign-in, loopback on another port")
            << "POST"_ba << u"identity:signInWithPassword"_s << wrongPassword
            << "http://127.0.0.1:1"_ba << 403;
        QTest::newRow("sign-in, opaque origin")
            << "POST"_ba << u"identity:signInWithPassword"_s << wrongPassword << "null"_ba << 403;
        QTest::newRow("reset e-mail, foreign origin")
            << "POST"_ba << u"identity:sendOobCode"_s << reset << foreign << 403;
        QTest::newRow("reset e-mail, no origin")
            << "POST"_ba << u"identity:sendOobCode"_s << reset << QByteArray() << 200;
        QTest::newRow("document read, foreign origin")
            << "GET"_ba << u"document"_s << QByteArray() << foreign << 403;
        QTest::newRow("document read, no origin")
            << "GET"_ba << u"document"_s << QByteArray() << QByteArray() << 200;
        QTest::newRow("backend, foreign origin")
            << "GET"_ba << u"backend:/gym/v1/tavrix/members?gymCode=1001"_s << QByteArray()
            << foreign << 403;
        QTest::newRow("backend, no origin")
            << "GET"_ba << u"backend:/gym/v1/tavrix/members?gymCode=1001"_s << QByteArray()
            << QByteArray() << 200;
        QTest::newRow("root, foreign origin")
            << "GET"_ba << u"/"_s << QByteArray() << foreign << 403;
        // The browser pages answer as they do without an origin (here: their refusals of a
        // request without parameters).
        QTest::newRow("authorisation page, foreign origin")
            << "GET"_ba << u"/anaf-oauth2/v1/authorize"_s << QByteArray() << foreign << 400;
        QTest::newRow("authorisation callback, foreign origin")
            << "GET"_ba << u"/backend/gym/v1/tavrix/anaf-oauth"_s << QByteArray() << foreign << 400;
    }
    void foreignOriginsAreRefused() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, route);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, origin);
        QFETCH(int, status);
        if (!m_demo) {
            m_demo = std::make_unique<LocalServicesFixture>();
            QVERIFY2(m_demo->isValid(), qPrintable(m_demo->errorString()));
        }
        LocalServicesFixture &services = *m_demo;
        QUrl url;
        QString token;
        if (route.startsWith("identity:"_L1)) {
            url = services.identityToolkitUrl(route.section(u':', 1));
        } else if (route.startsWith("backend:"_L1)) {
            url = QUrl(services.backendUrl(QString()).toString() + route.section(u':', 1));
            token = services.idTokenFor(LocalServicesFixture::demoAdminUid());
        } else if (route == "document"_L1) {
            url = services.documentUrl(u"gyms/"_s + LocalServicesFixture::demoGym());
            token = services.idTokenFor(LocalServicesFixture::demoAdminUid());
        } else {
            url = services.baseUrl().resolved(QUrl(route));
        }
        // A web page's simplest request: a text/plain body, which a browser sends without
        // asking first.
        QList<std::pair<QByteArray, QByteArray>> headers{{"Content-Type", "text/plain"}};
        if (!origin.isEmpty())
            headers.append(
                {"Origin", QByteArray(origin).replace("{port}", QByteArray::number(url.port()))});
        const qsizetype resets = services.passwordResetOutbox().size();
        const auto reply = services.request(verb, url, body, token, headers);
        QVERIFY2(reply.status == status, reply.body.left(300).constData());
        if (status == 403) {
            QCOMPARE(services.passwordResetOutbox().size(), resets);
            // A refusal of the caller, not of what it sent: as every other 403 says. (The
            // backend's refusals have a form of their own, without a status name.)
            if (!route.startsWith("backend:"_L1))
                QCOMPARE(reply.errorStatus(), u"PERMISSION_DENIED"_s);
        }
    }

    // Each request runs on the lane of its kind, whether or not its target has a query.
    void requestsRunOnTheirLanes_data() {
        using Lane = tavrix::local_services::WorkerLanes::Lane;
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<Lane>("lane");
        const QByteArray documents = "/v1/projects/p/databases/(default)/documents";
        QTest::newRow("document read") << "GET"_ba << documents + "/gyms/A" << Lane::Read;
        QTest::newRow("document update") << "PATCH"_ba << documents + "/gyms/A" << Lane::Write;
        QTest::newRow("document update with a mask")
            << "PATCH"_ba << documents + "/gyms/A?updateMask.fieldPaths=x" << Lane::Write;
        QTest::newRow("document creation") << "POST"_ba << documents + "/gyms" << Lane::Write;
        QTest::newRow("commit") << "POST"_ba << documents + ":commit" << Lane::Write;
        QTest::newRow("query") << "POST"_ba << documents + "/gyms/A:runQuery" << Lane::Read;
        QTest::newRow("sign-in")
            << "POST"_ba
            << "/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=k"_ba
            << Lane::Slow;
        QTest::newRow("sign-in without a key")
            << "POST"_ba
            << "/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword"_ba << Lane::Slow;
        QTest::newRow("backend change") << "POST"_ba
                                        << "/backend/gym/v1/tavrix/remove-member"_ba << Lane::Write;
        QTest::newRow("backend read")
            << "GET"_ba
            << "/backend/gym/v1/tavrix/members?gymCode=1"_ba << Lane::Read;
    }
    void requestsRunOnTheirLanes() {
        using Lane = tavrix::local_services::WorkerLanes::Lane;
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(Lane, lane);
        tavrix::local_services::WireRequest request;
        request.method = method;
        request.target = target;
        QCOMPARE(tavrix::local_services::LocalServer::laneOf(request), lane);
    }

    void oneConnectionCarriesRequestsInTurn() {
        LocalServicesFixture services({.useDemoSeed = false});
        QVERIFY(services.isValid());
        // Two requests in one write: both answered, in order, on the same connection.
        const QByteArray two = request("GET / HTTP/1.1\r\nHost: 127.0.0.1") +
                               request("GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1");
        QTcpSocket socket;
        socket.connectToHost(services.baseUrl().host(), quint16(services.baseUrl().port()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write(two);
        QByteArray answer;
        while (answer.count("HTTP/1.1 ") < 2 || !answer.contains("NOT_FOUND")) {
            QVERIFY(socket.waitForReadyRead(5000));
            answer += socket.readAll();
        }
        QVERIFY(answer.startsWith("HTTP/1.1 200"));
        QVERIFY(answer.indexOf("HTTP/1.1 404") > 0);
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    }

    void silentConnectionsAreClosed() {
        LocalServicesFixture services({.useDemoSeed = false, .idleTimeoutMs = 200});
        QVERIFY(services.isValid());
        QTcpSocket silent;
        silent.connectToHost(services.baseUrl().host(), quint16(services.baseUrl().port()));
        QVERIFY(silent.waitForConnected(5000));
        QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QAbstractSocket::UnconnectedState, 5000);
        // A request that stalls halfway is ended too, with a timeout answer.
        QTcpSocket stalled;
        stalled.connectToHost(services.baseUrl().host(), quint16(services.baseUrl().port()));
        QVERIFY(stalled.waitForConnected(5000));
        stalled.write("POST /v1/x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\n{");
        QVERIFY(stalled.waitForBytesWritten(5000));
        QTRY_COMPARE_WITH_TIMEOUT(stalled.state(), QAbstractSocket::UnconnectedState, 5000);
    }

    void silentConnectionsCannotLockClientsOut() {
        LocalServicesFixture services({.useDemoSeed = false, .maxConnections = 8});
        QVERIFY(services.isValid());
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        for (int i = 0; i < 8; ++i) {
            auto &socket = silent.emplace_back(std::make_unique<QTcpSocket>());
            socket->connectToHost(services.baseUrl().host(), quint16(services.baseUrl().port()));
            QVERIFY(socket->waitForConnected(5000));
        }
        // The application's own client still gets in (it waits while they are in their grace);
        // the longest silent connection made room.
        QCOMPARE(services.request("GET", services.baseUrl()).status, 200);
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(silent.begin(), silent.end(),
                                             [](const auto &socket) {
                                                 return socket->state() ==
                                                        QAbstractSocket::UnconnectedState;
                                             }),
                                 5000);
    }

    // More clients than the connection cap, each opening a new connection for a large upload
    // and another whenever the services close it: the application's reads, writes, sign-ins and
    // token refreshes through its own plug-ins are all answered meanwhile. Its connections,
    // newly opened or just answered, are not closed for the newcomers; the uploads are (and
    // refused past the bound of bodies under way), whether they carry no token or an
    // unapproved administrator's.
    void uploadsOnNewConnectionsLeaveTheApplicationIn_data() {
        QTest::addColumn<bool>("withToken");
        QTest::newRow("no token") << false;
        QTest::newRow("an unapproved administrator's token") << true;
    }
    void uploadsOnNewConnectionsLeaveTheApplicationIn() {
        QFETCH(bool, withToken);
        constexpr int cap = 16;
        TemporaryHome home;
        LocalServicesFixture services({.useDemoSeed = false, .maxConnections = cap});
        QVERIFY(services.isValid());
        const auto admin = services.createAdmin(u"admin@example.com"_s, {u"Gym A"_s});
        const auto pending = services.createAdmin(u"pending@example.com"_s, {u"Gym R"_s}, false);
        QVERIFY(services.writeDocument(u"gyms/Gym A"_s, {{u"name"_s, u"Gym A"_s}}));
        PluginsFixture client(services);
        QVERIFY(client.signIn(admin.email, admin.password));

        constexpr qint64 bodyBytes = 100 * 1000;
        Churn churn(services.baseUrl(), cap + cap / 2,
                    rawHead("POST", services.documentUrl(QString(), u"commit"_s),
                            withToken ? pending.idToken : QString(), bodyBytes) +
                        QByteArray(bodyBytes, ' '));
        // The services are at their cap: the newcomers close others.
        QTRY_VERIFY(churn.closed() > cap);

        const int closedBefore = churn.closed();
        QCOMPARE(applicationRequests(client, admin, 5), QStringList());
        // The uploads went on being closed and opened again all along.
        QVERIFY(churn.closed() > closedBefore);
    }

    // More keep-alive connections of no account than the connection cap, each answered again
    // and again (a refused read) and so never past its grace: the application's requests on
    // new connections, with its token and without one (a sign-in), are answered, and so are its
    // plug-ins' reads, writes, sign-ins and token refreshes. The caller of no account holds
    // more than its share: its connections give way, whatever their grace; those the
    // application signed in or refreshed its token on are its account's and stay.
    void keptAliveConnectionsOfNoAccountLeaveTheApplicationIn() {
        constexpr int cap = 16;
        TemporaryHome home;
        LocalServicesFixture services({.useDemoSeed = false, .maxConnections = cap});
        QVERIFY(services.isValid());
        const auto admin = services.createAdmin(u"admin@example.com"_s, {u"Gym A"_s});
        QVERIFY(services.writeDocument(u"gyms/Gym A"_s, {{u"name"_s, u"Gym A"_s}}));
        PluginsFixture client(services);
        QVERIFY(client.signIn(admin.email, admin.password));

        const QUrl gym = services.documentUrl(u"gyms/Gym A"_s);
        const Churn holders(services.baseUrl(), cap + cap / 2, rawRequest("GET", gym, QString()),
                            Churn::Sending::AgainWhenAnswered);
        // Every connection is taken and answered over and over.
        QTRY_VERIFY(holders.answered() > 4 * cap);

        const QByteArray signIn = rawSignIn(services.identityToolkitUrl(u"signInWithPassword"_s),
                                            admin.email, admin.password);
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(
                statusOnNewConnection(services.baseUrl(), rawRequest("GET", gym, admin.idToken)),
                200);
            QCOMPARE(statusOnNewConnection(services.baseUrl(), signIn), 200);
        }
        const QStringList failures = applicationRequests(client, admin, 3);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u"; "_s)));
        // Theirs gave way, and they were answered all along.
        QVERIFY(holders.closed() > 0);
    }

    // Clients that send their request heads a byte at a time hold every connection the server
    // allows: the application's own reads and writes still get in (the request under way
    // longest makes room), and a head still coming when its time from its first byte is over
    // is refused, though no pause was long.
    void tricklingHeadsCannotLockTheApplicationOut() {
        LocalServicesFixture services({.useDemoSeed = false,
                                       .maxConnections = 8,
                                       .headTimeoutMs = tavrix::test::scaledMs(1000)});
        QVERIFY(services.isValid());
        const auto admin = services.createAdmin(u"admin@example.com"_s, {u"Gym A"_s});
        QVERIFY(services.writeDocument(u"gyms/Gym A"_s, {{u"name"_s, u"Gym A"_s}}));
        const Trickle slow(services.baseUrl(), 8,
                           "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + QByteArray(4000, 'a'));
        QTRY_VERIFY(slow.leastSent() >= 3);

        QCOMPARE(readGym(services, admin.idToken), 200);
        QCOMPARE(writeProduct(services, admin.idToken), 200);
        QTRY_VERIFY_WITH_TIMEOUT(slow.answered(408) > 0, 10000);
    }

    // Uploads that announce the whole bound of bodies in flight and send a byte at a time hold
    // only what they sent: the application's writes go on. A body that comes slower than the
    // least rate is refused (408) and gives its room back.
    void slowUploadsCannotHoldTheBodyBound() {
        constexpr qint64 bound = 10 * 1024 * 1024;
        LocalServicesFixture services({.useDemoSeed = false,
                                       .headTimeoutMs = tavrix::test::scaledMs(300),
                                       .minBodyBytesPerSecond = 20 * 1024 * 1024,
                                       .maxBodyBytesInFlight = bound});
        QVERIFY(services.isValid());
        const auto admin = services.createAdmin(u"admin@example.com"_s, {u"Gym A"_s});
        QVERIFY(services.writeDocument(u"gyms/Gym A"_s, {{u"name"_s, u"Gym A"_s}}));
        const QByteArray head =
            rawHead("PATCH", services.documentUrl(u"gyms/Gym A/inventory/upload"_s), admin.idToken,
                    bound / 2);
        const Trickle uploads(services.baseUrl(), 2, head + QByteArray(bound / 2, ' '),
                              head.size());
        QTRY_VERIFY(uploads.leastSent() >= head.size() + 3);

        QCOMPARE(writeProduct(services, admin.idToken), 200);
        QTRY_COMPARE_WITH_TIMEOUT(uploads.answered(408), 2, 10000);
        // Their room is back: a body of the whole bound fits.
        QCOMPARE(services
                     .request("PATCH", services.documentUrl(u"gyms/Gym A/inventory/large"_s),
                              "{\"fields\": {}}" + QByteArray(bound - 20, ' '), admin.idToken)
                     .status,
                 200);
    }

    // Clients that send large bodies at full speed but for their last byte, and wait (the whole
    // bound of bodies in flight between them): together they hold no more than the room of
    // large bodies, the ones past it are refused, and the application's write and read are
    // answered while they hold it.
    void bodiesHeldOneByteShortLeaveRoomForTheApplication() {
        LocalServicesFixture services({.useDemoSeed = false});
        QVERIFY(services.isValid());
        const auto admin = services.createAdmin(u"admin@example.com"_s, {u"Gym A"_s});
        QVERIFY(services.writeDocument(u"gyms/Gym A"_s, {{u"name"_s, u"Gym A"_s}}));
        const QUrl upload = services.documentUrl(u"gyms/Gym A/inventory/upload"_s);
        constexpr qint64 mib = 1024 * 1024;
        QList<qint64> lengths(6, 10 * mib);
        lengths.append(4 * mib);
        QList<QByteArray> requests;
        for (const qint64 length : std::as_const(lengths))
            requests.append(rawHead("PATCH", upload, admin.idToken, length) +
                            QByteArray(length - 1, ' '));
        const Senders senders(services.baseUrl(), requests);
        // Each body is held but for its last byte, or was refused.
        const auto unrefusedBytes = [&] {
            qint64 bytes = 0;
            for (qsizetype i = 0; i < lengths.size(); ++i)
                bytes += senders.status(i) == 0 ? lengths[i] - 1 : 0;
            return bytes;
        };
        QTRY_VERIFY_WITH_TIMEOUT(services.services().httpHeldBytes().bodies == unrefusedBytes(),
                                 30000);
        const auto held = services.services().httpHeldBytes();
        QVERIFY2(senders.answered(503) > 0, "every large body was held");
        QCOMPARE(senders.answered(), senders.answered(503));
        QVERIFY(held.largeBodies <= held.largeBodyRoom);
        // No one connection holds more than half of that room: a body is at most the largest
        // a request may have.
        QVERIFY(held.largeBodyRoom >= 2 * tavrix::local_services::maxRequestBytes);

        QCOMPARE(writeProduct(services, admin.idToken), 200);
        QCOMPARE(readGym(services, admin.idToken), 200);
        // The large bodies were held all along.
        QCOMPARE(services.services().httpHeldBytes().largeBodies, held.largeBodies);
        QCOMPARE(senders.answered(), senders.answered(503));
    }

    // Many connections that each ask for one large reply and never take it: the reply bytes held
    // for them all stay within the bound (the replies past it are refused), the application's
    // read and write are answered meanwhile, and what was held goes when they go.
    void unreadRepliesOverManyConnectionsAreBounded() {
        constexpr qint64 bound = 8 * 1024 * 1024;
        LocalServicesFixture services({.useDemoSeed = false, .maxUnsentReplyBytesInAll = bound});
        QVERIFY(services.isValid());
        const auto admin = services.createAdmin(u"admin@example.com"_s, {u"Gym A"_s});
        QVERIFY(services.writeDocument(u"gyms/Gym A"_s, {{u"name"_s, u"Gym A"_s}}));
        // A list of about 7.2 MB: more than the system's buffers of a connection take (4 MiB
        // by Linux's default), so that most of it waits in the services, and less than the
        // bound, so that one such reply always fits.
        for (int i = 0; i < 10; ++i)
            QVERIFY(services.writeDocument(u"gyms/Gym A/inventory/large-%1"_s.arg(i),
                                           {{u"name"_s, QString(720 * 1000, u'x')}}));
        const QByteArray list =
            rawRequest("GET", services.documentUrl(u"gyms/Gym A/inventory"_s), admin.idToken);
        constexpr int clients = 12;
        Senders unread(services.baseUrl(), QList<QByteArray>(clients, list), false);
        QTRY_COMPARE_WITH_TIMEOUT(unread.answered(), clients, 30000);
        QCOMPARE(unread.answered(200) + unread.answered(503), clients);
        QVERIFY2(unread.answered(503) > 0, "every large reply was held");
        const qint64 held = services.services().httpHeldBytes().unsentReplies;
        QVERIFY2(held <= bound, qPrintable(QString::number(held)));

        QCOMPARE(writeProduct(services, admin.idToken), 200);
        QCOMPARE(readGym(services, admin.idToken), 200);
        QVERIFY(services.services().httpHeldBytes().unsentReplies <= bound);

        unread.abort();
        QTRY_COMPARE(services.services().httpHeldBytes().unsentReplies, 0);
    }

    // The services' program under a limit of 128 open files, with 200 connections held: it
    // takes in as many as the limit leaves room for (the longest silent ones make room for newer
    // ones once their grace is over) instead of running out of descriptors and spinning on the
    // connections it cannot take, and the application's sign-in, read and write are answered.
    void aLimitOfOpenFilesIsKept() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile seed(dir.filePath(u"seed.json"_s));
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write(oneAdminSeed);
        seed.close();
        QProcess program;
        program.setProgram(QStringLiteral(TAVRIX_LOCAL_SERVICES_PROGRAM));
        program.setArguments({u"--data-dir"_s, dir.filePath(u"data"_s), u"--port"_s, u"0"_s,
                              u"--seed"_s, seed.fileName(), u"--password-hash-rounds"_s,
                              u"1000"_s});
        program.setChildProcessModifier([] {
            const rlimit files{128, 128};
            ::setrlimit(RLIMIT_NOFILE, &files);
        });
        // Its log into a file, read only when a check fails: a pipe nobody reads while the
        // connections pour in would fill and stop the program.
        const QString errors = dir.filePath(u"errors.log"_s);
        program.setStandardErrorFile(errors);
        const auto showErrors = qScopeGuard([&errors] {
            QFile log(errors);
            if (QTest::currentTestFailed() && log.open(QIODevice::ReadOnly))
                qInfo().noquote() << u"The services' log:\n"_s + QString::fromUtf8(log.readAll());
        });
        program.start();
        static const QRegularExpression listening(u"listening on 127\\.0\\.0\\.1:(\\d+)"_s);
        QString output;
        QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromUtf8(program.readAllStandardOutput()),
                                  listening.match(output).hasMatch()),
                                 30000);
        const QUrl base(u"http://127.0.0.1:"_s + listening.match(output).captured(1));
        QNetworkAccessManager network;
        const auto send = [&network, &base](const QByteArray &verb, const QString &path,
                                            const QByteArray &body, const QString &token) {
            QNetworkRequest request(QUrl(base.toString() + path));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json"_ba);
            if (!token.isEmpty())
                request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
            std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, verb, body));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            if (!reply->isFinished())
                finished.wait(tavrix::test::scaledMs(10000));
            return std::pair{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                             QJsonDocument::fromJson(reply->readAll()).object()};
        };
        const auto [signedIn, account] = send(
            "POST", u"/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=k"_s,
            R"({"email": "a@example.com", "password": "secret-pw", "returnSecureToken": true})",
            {});
        QCOMPARE(signedIn, 200);
        const QString token = account.value("idToken"_L1).toString();

        const qint64 pid = program.processId();
        const auto cpuSeconds = [pid] {
            QFile stat(u"/proc/%1/stat"_s.arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return -1.0;
            const QList<QByteArray> fields =
                stat.readAll().split(')').last().simplified().split(' ');
            return (fields.value(11).toDouble() + fields.value(12).toDouble()) /
                   double(::sysconf(_SC_CLK_TCK));
        };
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        std::vector<std::unique_ptr<QTcpSocket>> held;
        for (int i = 0; i < 200; ++i) {
            held.push_back(std::make_unique<QTcpSocket>());
            held.back()->connectToHost(base.host(), quint16(base.port()));
        }
        // More than the limit allows: the services close connections to take in newer ones.
        // Generous: on a loaded machine a connection the backlog could not hold waits for the
        // kernel's next SYN retry (1, 3, 7, 15, 31 s), and 29 s were once seen in a full run.
        const auto closed = [&held] {
            return std::count_if(held.begin(), held.end(), [](const auto &socket) {
                return socket->state() == QAbstractSocket::UnconnectedState;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(closed() >= 200 - 128, 60000);

        const QString documents = u"/v1/projects/tavrix-local/databases/(default)/documents"_s;
        QCOMPARE(send("GET", documents + u"/gyms/Gym%20A"_s, {}, token).first, 200);
        QCOMPARE(send("PATCH", documents + u"/gyms/Gym%20A/inventory/water"_s,
                      R"({"fields": {"name": {"stringValue": "Water"}}})", token)
                     .first,
                 200);
        const double busy = cpuSeconds() - cpuBefore;
        QVERIFY2(busy < 0.5 * double(wall.elapsed()) / 1000.0 + 0.3,
                 qPrintable(u"%1 s of CPU in %2 ms"_s.arg(busy).arg(wall.elapsed())));
        // Still running: a sanitizer that found something on the way would have ended it.
        QCOMPARE(program.state(), QProcess::Running);
        program.terminate();
        QVERIFY(program.waitForFinished(tavrix::test::scaledMs(10000)));
    }

    void signInFloodLeavesReadsAlone() {
        // Real hashing cost: each sign-in takes a noticeable time.
        LocalServicesFixture services({.useDemoSeed = false, .passwordHashIterations = 300000});
        QVERIFY(services.isValid());
        const auto admin = services.createAdmin(u"admin@example.com"_s, {u"Gym A"_s});
        QVERIFY(services.writeDocument(u"gyms/Gym A"_s, {{u"name"_s, u"Gym A"_s}}));

        QNetworkAccessManager network;
        std::vector<std::unique_ptr<QNetworkReply>> signIns;
        for (int i = 0; i < 6; ++i) {
            QNetworkRequest signIn(services.identityToolkitUrl(u"signInWithPassword"_s));
            signIn.setHeader(QNetworkRequest::ContentTypeHeader, "application/json"_ba);
            signIns.emplace_back(
                network.post(signIn, R"({"email": "admin@example.com", "password": "secret-pw"})"));
        }
        QNetworkRequest read(services.documentUrl(u"gyms/Gym A"_s));
        read.setRawHeader("Authorization", "Bearer " + admin.idToken.toUtf8());
        std::unique_ptr<QNetworkReply> gym(network.get(read));
        QTRY_VERIFY_WITH_TIMEOUT(gym->isFinished(), 30000);
        QCOMPARE(gym->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // The read did not wait behind the hashing.
        QVERIFY(std::any_of(signIns.begin(), signIns.end(),
                            [](const auto &reply) { return !reply->isFinished(); }));
        for (const auto &reply : signIns) {
            QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 60000);
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        }
    }

    void tokensStayOutOfTheLog() {
        // Workers log too: the handler runs on their threads.
        static QMutex mutex;
        static QByteArray logged;
        logged.clear();
        QLoggingCategory::setFilterRules(u"*.debug=true"_s);
        const auto previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &message) {
                const QMutexLocker lock(&mutex);
                logged += QByteArray(context.category) + ' ' + message.toUtf8() + '\n';
            });
        {
            LocalServicesFixture services({.useDemoSeed = false});
            QVERIFY(services.isValid());
            const auto admin = services.createAdmin(u"admin@example.com"_s, {u"Gym A"_s});
            QCOMPARE(services
                         .request("GET", services.documentUrl(u"gyms/Gym A/items/x"_s),
                                  QByteArray(), admin.idToken)
                         .status,
                     404);
            QCOMPARE(services
                         .request("POST", services.identityToolkitUrl(u"signInWithPassword"_s),
                                  QJsonObject{{u"email"_s, admin.email},
                                              {u"password"_s, admin.password}})
                         .status,
                     200);
        }
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        const QMutexLocker lock(&mutex);
        QVERIFY(!logged.isEmpty());
        QVERIFY2(!logged.contains("Bearer"), "an authorization header reached the log");
        QVERIFY2(!logged.contains("eyJ"), "a token reached the log");
        QVERIFY2(!logged.contains("secret-pw"), "a password reached the log");
    }

    void dataFilesAreTheUsersAlone() {
        LocalServicesFixture services({.useDemoSeed = false});
        QVERIFY(services.isValid());
        // A write, so that the write-ahead log and its index exist.
        QVERIFY(services.writeDocument(u"gyms/Gym A"_s, {{u"name"_s, u"Gym A"_s}}));
        const QDir data(services.dataDir() + u"/data"_s);
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther | QFileDevice::ExeOther;
        const auto folder = QFileInfo(data.path()).permissions();
        QVERIFY(folder.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ExeOwner));
        QCOMPARE(folder & others, QFileDevice::Permissions());
        const QStringList files = data.entryList(QDir::Files);
        for (const auto *name : {"local_services.sqlite", "local_services.sqlite-wal",
                                 "local_services.sqlite-shm", "id-token-signing.key"})
            QVERIFY2(files.contains(QLatin1String(name)), name);
        for (const auto &name : files) {
            const auto permissions = QFileInfo(data.filePath(name)).permissions();
            QVERIFY2((permissions & others) == QFileDevice::Permissions(), qPrintable(name));
            QVERIFY2(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                     qPrintable(name));
        }
    }
};

QTEST_GUILESS_MAIN(TestLocalServer)
#include "tst_local_server.moc"
