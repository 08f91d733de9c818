// The services' HTTP server against clients that misbehave: oversized or malformed requests,
// foreign Host names, silent connections, floods of sign-ins; and what it leaves on disk and in
// the log.

#include "local_services_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

int statusOf(const QByteArray &answer) {
    return answer.mid(9, 3).toInt();
}

QByteArray request(const QByteArray &head, const QByteArray &body = {}) {
    return head + "\r\n\r\n" + body;
}

} // namespace

class TestLocalServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        QVERIFY2(statusOf(answer) == status, answer.left(300).constData());
        if (status != 200)
            QVERIFY(answer.contains("Connection: close"));
        // The server serves on.
        QCOMPARE(services.request("GET", services.baseUrl()).status, 200);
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
        // The application's own client still gets in; the longest silent connection made room.
        QCOMPARE(services.request("GET", services.baseUrl()).status, 200);
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(silent.begin(), silent.end(),
                                             [](const auto &socket) {
                                                 return socket->state() ==
                                                        QAbstractSocket::UnconnectedState;
                                             }),
                                 5000);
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
