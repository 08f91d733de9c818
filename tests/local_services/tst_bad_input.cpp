// Bad requests get the hosted API's error form, change nothing, and the server keeps serving.

#include "local_services_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString gym = u"Gym A"_s;

/// Sends a request line as given, so that dot segments reach the server unchanged.
QByteArray rawRequest(const QUrl &base, const QByteArray &target, const QString &token) {
    QTcpSocket socket;
    socket.connectToHost(base.host(), quint16(base.port()));
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                 token.toUtf8() + "\r\nConnection: close\r\n\r\n");
    // Read until the whole answer is in: the server may keep the connection open.
    QByteArray answer;
    auto isComplete = [&answer] {
        const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return false;
        const qsizetype length = answer.indexOf("Content-Length: ");
        if (length < 0 || length > headerEnd)
            return true;
        const qsizetype lineEnd = answer.indexOf("\r\n", length);
        const qsizetype size =
            answer.mid(length + 16, lineEnd - length - 16).trimmed().toLongLong();
        return answer.size() >= headerEnd + 4 + size;
    };
    while (!isComplete() && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer;
}

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LocalServicesFixture> m_services;
    LocalServicesFixture::User m_admin;
    QByteArray m_databaseBefore;

    QString itemPath() const { return u"gyms/%1/items/kept"_s.arg(gym); }

    void verifyStillServing() {
        const auto read = m_services->request("GET", m_services->documentUrl(itemPath()),
                                              QByteArray(), m_admin.idToken);
        QCOMPARE(read.status, 200);
        QCOMPARE(read.object().value("fields"_L1).toObject().value("v"_L1).toObject(),
                 (QJsonObject{{u"stringValue"_s, u"original"_s}}));
        QCOMPARE(read.object().value("updateTime"_L1).toString(),
                 m_databaseBefore.isEmpty() ? QString() : QString::fromLatin1(m_databaseBefore));
    }

private Q_SLOTS:
    void init() {
        m_services = std::make_unique<LocalServicesFixture>(
            LocalServicesFixture::Options{.useDemoSeed = false});
        QVERIFY(m_services->isValid());
        m_admin = m_services->createAdmin(u"admin@example.com"_s, {gym});
        QVERIFY(m_services->writeDocument(u"gyms/"_s + gym, {{u"name"_s, gym}}));
        const auto written = m_services->request(
            "PATCH", m_services->documentUrl(itemPath()),
            QJsonObject{{u"fields"_s,
                         QJsonObject{{u"v"_s, QJsonObject{{u"stringValue"_s, u"original"_s}}}}}},
            m_admin.idToken);
        QCOMPARE(written.status, 200);
        m_databaseBefore = written.object().value("updateTime"_L1).toString().toLatin1();
    }
    void cleanup() { m_services.reset(); }

    void badBodies_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("method"); // ":method" suffix, or empty for the document
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("malformed JSON")
            << QByteArray("PATCH") << QString() << QByteArray("{\"fields\": {\"v\": ");
        QTest::newRow("array instead of object")
            << QByteArray("PATCH") << QString() << QByteArray("[1, 2]");
        QTest::newRow("text as integer")
            << QByteArray("PATCH") << QString()
            << QByteArray("{\"fields\": {\"v\": {\"integerValue\": \"twelve\"}}}");
        QTest::newRow("number as string value")
            << QByteArray("PATCH") << QString()
            << QByteArray("{\"fields\": {\"v\": {\"stringValue\": 12}}}");
        QTest::newRow("two kinds in one value")
            << QByteArray("PATCH") << QString()
            << QByteArray(
                   "{\"fields\": {\"v\": {\"stringValue\": \"a\", \"booleanValue\": true}}}");
        QTest::newRow("unknown value kind")
            << QByteArray("PATCH") << QString()
            << QByteArray("{\"fields\": {\"v\": {\"colourValue\": \"red\"}}}");
        QTest::newRow("bad timestamp")
            << QByteArray("PATCH") << QString()
            << QByteArray("{\"fields\": {\"v\": {\"timestampValue\": \"2025-02-30T10:00:00Z\"}}}");
        QTest::newRow("array in array")
            << QByteArray("PATCH") << QString()
            << QByteArray(
                   "{\"fields\": {\"v\": {\"arrayValue\": {\"values\": [{\"arrayValue\": {}}]}}}}");
        QTest::newRow("reserved field name")
            << QByteArray("PATCH") << QString()
            << QByteArray("{\"fields\": {\"__secret__\": {\"stringValue\": \"x\"}}}");
        QTest::newRow("commit with a write of two kinds")
            << QByteArray("POST") << u"commit"_s
            << QByteArray("{\"writes\": [{\"delete\": \"x\", \"update\": {}}]}");
        QTest::newRow("commit outside the project")
            << QByteArray("POST") << u"commit"_s
            << QByteArray("{\"writes\": [{\"delete\": "
                          "\"projects/other/databases/(default)/documents/a/b\"}]}");
        QTest::newRow("query with an unknown operator")
            << QByteArray("POST") << u"runQuery"_s
            << QByteArray("{\"structuredQuery\": {\"from\": [{\"collectionId\": \"items\"}], "
                          "\"where\": {\"fieldFilter\": {\"field\": {\"fieldPath\": \"v\"}, "
                          "\"op\": \"LIKE\", \"value\": {\"stringValue\": \"x\"}}}}}");
        QTest::newRow("query with a negative limit")
            << QByteArray("POST") << u"runQuery"_s
            << QByteArray("{\"structuredQuery\": {\"from\": [{\"collectionId\": \"items\"}], "
                          "\"limit\": -1}}");
    }
    void badBodies() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, method);
        QFETCH(QByteArray, body);
        QUrl url = method.isEmpty()
                       ? m_services->documentUrl(itemPath())
                       : m_services->documentUrl(
                             method == "runQuery"_L1 ? u"gyms/"_s + gym : QString(), method);
        const auto reply = m_services->request(verb, url, body, m_admin.idToken);
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.errorStatus(), u"INVALID_ARGUMENT"_s);
        QCOMPARE(reply.object().value("error"_L1).toObject().value("code"_L1).toInt(), 400);
        QVERIFY(!reply.errorMessage().isEmpty());
        verifyStillServing();
    }

    void pathsThatLeaveTheirPlace_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("dot-dot segment")
            << QByteArray("/v1/projects/tavrix-local/databases/(default)/documents/gyms/Gym%20A/"
                          "items/../../../admins/x");
        QTest::newRow("encoded slash in an id")
            << QByteArray("/v1/projects/tavrix-local/databases/(default)/documents/gyms/"
                          "Gym%20A%2Fitems/kept");
        QTest::newRow("encoded dot-dot")
            << QByteArray("/v1/projects/tavrix-local/databases/(default)/documents/gyms/%2E%2E/"
                          "x");
        QTest::newRow("empty segment")
            << QByteArray("/v1/projects/tavrix-local/databases/(default)/documents/gyms//x");
    }
    void pathsThatLeaveTheirPlace() {
        QFETCH(QByteArray, target);
        const QByteArray answer = rawRequest(m_services->baseUrl(), target, m_admin.idToken);
        QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.constData());
        const QJsonObject body =
            QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
        QCOMPARE(body.value("error"_L1).toObject().value("status"_L1).toString(),
                 u"INVALID_ARGUMENT"_s);
        verifyStillServing();
    }

    void hugeBodies_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("10 MB string in one document") << 10 * 1000 * 1000;
        QTest::newRow("beyond the request limit") << 11 * 1024 * 1024;
    }
    void hugeBodies() {
        QFETCH(int, size);
        const QByteArray body =
            "{\"fields\": {\"v\": {\"stringValue\": \"" + QByteArray(size, 'x') + "\"}}}";
        const auto reply = m_services->request("PATCH", m_services->documentUrl(itemPath()), body,
                                               m_admin.idToken);
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.errorStatus(), u"INVALID_ARGUMENT"_s);
        verifyStillServing();
    }

    void badAuthenticationBodies() {
        const auto malformed = m_services->request(
            "POST", m_services->identityToolkitUrl(u"signInWithPassword"_s), "{email:");
        QCOMPARE(malformed.status, 400);
        QCOMPARE(malformed.errorStatus(), u"INVALID_ARGUMENT"_s);
        const auto wrongType =
            m_services->request("POST", m_services->identityToolkitUrl(u"signInWithPassword"_s),
                                QJsonObject{{u"email"_s, 42}, {u"password"_s, true}});
        QCOMPARE(wrongType.status, 400);
        QCOMPARE(wrongType.errorStatus(), u"INVALID_ARGUMENT"_s);
        const auto noKey = m_services->request(
            "POST",
            QUrl(m_services->services().identityToolkitUrl().toString() +
                 u"/v1/accounts:signInWithPassword"_s),
            QJsonObject{{u"email"_s, u"admin@example.com"_s}, {u"password"_s, u"secret-pw"_s}});
        QCOMPARE(noKey.status, 403);
        QCOMPARE(noKey.errorStatus(), u"PERMISSION_DENIED"_s);
        verifyStillServing();
    }
};

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_bad_input.moc"
