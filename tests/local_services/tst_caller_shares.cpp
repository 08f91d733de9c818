// One caller cannot hold the others back: the worker lanes give each account its turn, whatever
// another has queued, and one commit writes no more than the hosted service lets it. Order and
// counts are checked, never how fast anything went (bench/ measures that).

#include "firestore/firestore_write.h"
#include "local_services_fixture.h"
#include "storage.h"
#include "worker_lanes.h"

#include <QJsonArray>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::WorkerLanes;

namespace {

const QString gymA = u"Gym A"_s;
const QString rivalGym = u"Gym R"_s;

QJsonObject integer(qint64 value) {
    return {{u"integerValue"_s, QString::number(value)}};
}

/// `count` fields "f0".."f<count-1>" holding whole numbers.
QJsonObject numberedFields(int count) {
    QJsonObject fields;
    for (int i = 0; i < count; ++i)
        fields.insert(u"f%1"_s.arg(i), integer(i));
    return fields;
}

/// A raw HTTP/1.1 request with a JSON body and a bearer token.
QByteArray rawRequest(const QByteArray &verb, const QUrl &url, const QString &idToken,
                      const QByteArray &body = {}) {
    return verb + ' ' + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + idToken.toUtf8() +
           "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

/// One keep-alive connection that sends a request at a time and hands each whole answer's status
/// to `answered`.
class Connection : public QObject {
public:
    Connection(const QUrl &server, std::function<void(int status)> answered)
        : m_answered(std::move(answered)) {
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
            m_buffer += m_socket.readAll();
            while (const auto length = wholeAnswerLength()) {
                const int status = m_buffer.mid(9, 3).toInt();
                m_buffer.remove(0, length);
                m_answered(status);
            }
        });
        m_socket.connectToHost(server.host(), quint16(server.port()));
    }
    [[nodiscard]] bool isConnected() const {
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }
    void send(const QByteArray &request) { m_socket.write(request); }

private:
    /// The bytes of the first answer in the buffer, once it is all in; 0 before.
    [[nodiscard]] qsizetype wholeAnswerLength() const {
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return 0;
        const QByteArray head = m_buffer.first(headEnd).toLower();
        const qsizetype field = head.indexOf("\r\ncontent-length:");
        const qsizetype length =
            field < 0 ? 0
                      : head.mid(field + 17, head.indexOf('\r', field + 2) - field - 17)
                            .trimmed()
                            .toLongLong();
        const qsizetype total = headEnd + 4 + length;
        return m_buffer.size() >= total ? total : 0;
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    std::function<void(int)> m_answered;
};

/// One caller's flood: `count` connections, each sending `request` again as soon as its answer
/// is in, for `rounds` answers at most or until stopped.
class Flood {
public:
    Flood(const QUrl &server, int count, QByteArray request, int rounds)
        : m_request(std::move(request)) {
        for (int i = 0; i < count; ++i) {
            auto connection = std::make_unique<Connection>(server, [this, i, rounds](int status) {
                ++m_answered;
                m_statuses[status] += 1;
                if (!m_stopped && ++m_rounds[i] < rounds)
                    m_connections[i]->send(m_request);
            });
            m_connections.push_back(std::move(connection));
        }
        m_rounds.resize(count);
    }
    /// Sends the first request on each connection; false when one is not connected.
    [[nodiscard]] bool start() {
        for (const auto &connection : m_connections) {
            if (!connection->isConnected())
                return false;
        }
        for (const auto &connection : m_connections)
            connection->send(m_request);
        return true;
    }
    void stop() { m_stopped = true; }
    [[nodiscard]] int answered() const { return m_answered; }
    [[nodiscard]] int answeredWith(int status) const { return m_statuses.value(status); }
    [[nodiscard]] bool allConnected() const {
        return std::all_of(m_connections.begin(), m_connections.end(),
                           [](const auto &c) { return c->isConnected(); });
    }

private:
    QByteArray m_request;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<int> m_rounds;
    QHash<int, int> m_statuses;
    int m_answered = 0;
    bool m_stopped = false;
};

/// Another caller's requests, sent one at a time during a flood on a connection of their own,
/// each with how many of the flood's answers came between sending it and its answer.
class Probe {
public:
    Probe(const QUrl &server, const Flood &flood)
        : m_flood(flood)
        , m_connection(server, [this](int status) {
            // Counted as the answer comes in, before any further answer of the flood is read.
            m_overtaken = m_flood.answered() - m_sentAt;
            m_status = status;
        }) {}
    [[nodiscard]] bool isConnected() const { return m_connection.isConnected(); }
    void send(const QByteArray &request) {
        m_status = 0;
        m_sentAt = m_flood.answered();
        m_connection.send(request);
    }
    /// The status of the last answer; 0 while it is awaited.
    [[nodiscard]] int status() const { return m_status; }
    /// The flood's answers that came between the last request and its answer.
    [[nodiscard]] int overtaken() const { return m_overtaken; }

private:
    const Flood &m_flood;
    Connection m_connection;
    int m_sentAt = 0;
    int m_status = 0;
    int m_overtaken = 0;
};

} // namespace

class TestCallerShares : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalServicesFixture> m_services; // the bounds' tests share one
    LocalServicesFixture::User m_rival;

    /// Commits `writes` as the rival gym's administrator.
    static LocalServicesFixture::Response commit(LocalServicesFixture &services,
                                                 const QString &idToken, const QJsonArray &writes) {
        return services.request("POST", services.documentUrl({}, u"commit"_s),
                                QJsonObject{{u"writes"_s, writes}}, idToken);
    }
    static QJsonObject update(LocalServicesFixture &services, const QString &path,
                              const QJsonObject &fields) {
        return {{u"update"_s,
                 QJsonObject{{u"name"_s, services.documentName(path)}, {u"fields"_s, fields}}}};
    }
    static QString product(int i) { return u"gyms/%1/inventory/p%2"_s.arg(rivalGym).arg(i); }

private Q_SLOTS:
    void initTestCase() {
        m_services = std::make_unique<LocalServicesFixture>(
            LocalServicesFixture::Options{.useDemoSeed = false});
        QVERIFY(m_services->isValid());
        m_rival = m_services->createAdmin(u"rival@example.com"_s, {rivalGym});
        QVERIFY(m_services->writeDocument(u"gyms/"_s + rivalGym, {{u"name"_s, rivalGym}}));
    }
    void cleanupTestCase() { m_services.reset(); }

    // A document holds at most 40,000 index entries, as the hosted service counts them: two
    // for each value, one for each distinct element of an array; beyond, the hosted service's
    // refusal, and nothing of the commit is written.
    void indexEntriesOfADocument_data() {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<int>("status");

        QTest::newRow("20,000 values") << numberedFields(20000) << 200;
        QTest::newRow("20,001 values") << numberedFields(20001) << 400;
        const auto array = [](int count, bool distinct) {
            QJsonArray values;
            for (int i = 0; i < count; ++i)
                values.append(integer(distinct ? i : 7));
            return QJsonObject{
                {u"tags"_s, QJsonObject{{u"arrayValue"_s, QJsonObject{{u"values"_s, values}}}}}};
        };
        QTest::newRow("40,000 distinct elements") << array(40000, true) << 200;
        QTest::newRow("40,001 distinct elements") << array(40001, true) << 400;
        QTest::newRow("40,001 equal elements") << array(40001, false) << 200;
        // This store keeps a row for every field path, an empty map's too.
        QJsonObject maps;
        for (int i = 0; i < 40001; ++i)
            maps.insert(u"m%1"_s.arg(i), QJsonObject{{u"mapValue"_s, QJsonObject()}});
        QTest::newRow("40,001 empty maps") << maps << 400;
        QJsonObject nested;
        for (int i = 0; i < 20001; ++i)
            nested.insert(u"n%1"_s.arg(i), integer(i));
        QTest::newRow("20,001 values inside a map")
            << QJsonObject{{u"outer"_s,
                            QJsonObject{{u"mapValue"_s, QJsonObject{{u"fields"_s, nested}}}}}}
            << 400;
    }
    void indexEntriesOfADocument() {
        QFETCH(QJsonObject, fields);
        QFETCH(int, status);
        const QString path = u"gyms/%1/inventory/entries"_s.arg(rivalGym);
        // With a small document beside it, so that a refusal is seen to write neither.
        const auto reply = commit(*m_services, m_rival.idToken,
                                  {update(*m_services, path, fields),
                                   update(*m_services, product(0), {{u"name"_s, integer(1)}})});
        QCOMPARE(reply.status, status);
        if (status == 200) {
            QVERIFY(m_services->deleteDocument(path));
            QVERIFY(m_services->deleteDocument(product(0)));
            return;
        }
        QCOMPARE(reply.errorStatus(), u"FAILED_PRECONDITION"_s);
        QCOMPARE(reply.errorMessage(), u"too many index entries for entity"_s);
        QVERIFY(!m_services->plainDocument(path));
        QVERIFY(!m_services->plainDocument(product(0)));
    }

    // One commit writes at most what the hosted service takes in one transaction: its
    // documents and their index entries, 10 MiB together. 500 documents of 500 values each
    // (250,000 rows of this store's index) once held every writer for seconds; now they are
    // refused before a row is written. Removing documents weighs as writing them.
    void weightOfACommit() {
        QJsonArray writes;
        for (int i = 0; i < 500; ++i)
            writes.append(update(*m_services, product(i), numberedFields(500)));
        const auto refused = commit(*m_services, m_rival.idToken, writes);
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.errorStatus(), u"INVALID_ARGUMENT"_s);
        QCOMPARE(refused.errorMessage(), u"Transaction too big. Decrease transaction size."_s);
        QVERIFY(!m_services->plainDocument(product(0)));
        QVERIFY(!m_services->plainDocument(product(499)));

        // Three documents at the bound of entries: each alone commits, their removal together
        // weighs too much, two at once do not.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(commit(*m_services, m_rival.idToken,
                            {update(*m_services, product(i), numberedFields(20000))})
                         .status,
                     200);
        }
        QJsonArray removals;
        for (int i = 0; i < 3; ++i)
            removals.append(QJsonObject{{u"delete"_s, m_services->documentName(product(i))}});
        const auto tooMuch = commit(*m_services, m_rival.idToken, removals);
        QCOMPARE(tooMuch.status, 400);
        QCOMPARE(tooMuch.errorMessage(), u"Transaction too big. Decrease transaction size."_s);
        QVERIFY(m_services->plainDocument(product(0)));
        removals.removeLast();
        QCOMPARE(commit(*m_services, m_rival.idToken, removals).status, 200);
        QVERIFY(!m_services->plainDocument(product(0)));
        QVERIFY(m_services->plainDocument(product(2)));
        QVERIFY(m_services->deleteDocument(product(2)));
    }

    // The scheduling itself, on lanes whose jobs wait at a gate: a caller with many jobs
    // queued cannot keep another's out, and while others wait it holds half the threads at most.
    void lanesGiveEachCallerItsTurn() {
        QMutex mutex;
        QStringList started;
        std::vector<std::shared_ptr<QSemaphore>> gates;
        tavrix::local_services::Storage storage; // never opened: the jobs use no database
        WorkerLanes lanes(storage, 4, 1);
        // Every gate opens before the lanes stop, which waits for the running jobs.
        const auto openGates = qScopeGuard([&] {
            for (const auto &gate : gates)
                gate->release();
        });
        const auto submit = [&](const QString &caller, const QString &name) {
            auto gate = std::make_shared<QSemaphore>();
            gates.push_back(gate);
            lanes.run(WorkerLanes::Lane::Read, caller, [&mutex, &started, name, gate] {
                {
                    QMutexLocker lock(&mutex);
                    started.append(name);
                }
                gate->acquire();
            });
            return gate;
        };
        const auto startedSoFar = [&] {
            QMutexLocker lock(&mutex);
            return started;
        };

        // Alone, the flooder takes every thread: none idles while work waits.
        QList<std::shared_ptr<QSemaphore>> running;
        for (int i = 0; i < 4; ++i)
            running.append(submit(u"flooder"_s, u"F%1"_s.arg(i)));
        QTRY_COMPARE(startedSoFar().size(), 4);
        for (int i = 4; i < 10; ++i)
            submit(u"flooder"_s, u"F%1"_s.arg(i));
        const auto app1 = submit(u"app"_s, u"A1"_s);
        const auto app2 = submit(u"app"_s, u"A2"_s);
        const auto app3 = submit(u"app"_s, u"A3"_s);

        // A thread comes free: the app's request goes before the six the flooder queued first.
        running.takeFirst()->release();
        QTRY_COMPARE(startedSoFar().size(), 5);
        QCOMPARE(startedSoFar().last(), u"A1"_s);
        // Another: the flooder holds two of four while the app waits, so the app goes again.
        running.takeFirst()->release();
        QTRY_COMPARE(startedSoFar().size(), 6);
        QCOMPARE(startedSoFar().last(), u"A2"_s);
        // The app holds its half now, the flooder one less: the flooder's turn.
        running.takeFirst()->release();
        QTRY_COMPARE(startedSoFar().size(), 7);
        QCOMPARE(startedSoFar().last(), u"F4"_s);
        // The app's jobs end: its last one starts at once, the flooder's in their order.
        app1->release();
        QTRY_COMPARE(startedSoFar().size(), 8);
        QCOMPARE(startedSoFar().last(), u"A3"_s);
        app2->release();
        app3->release();
        QTRY_COMPARE(startedSoFar().size(), 10);
        QCOMPARE(startedSoFar().mid(8), (QStringList{u"F5"_s, u"F6"_s}));
    }

    // Many connections of one account run heavy queries back to back: another account's reads
    // go before the queries it queued, so that each waits behind the few running at most.
    void heavyQueriesLeaveOtherAccountsReads() {
        LocalServicesFixture services({.useDemoSeed = false});
        QVERIFY(services.isValid());
        const auto admin = services.createAdmin(u"admin@example.com"_s, {gymA});
        const auto rival = services.createAdmin(u"rival@example.com"_s, {rivalGym});
        QVERIFY(services.writeDocument(u"gyms/"_s + gymA, {{u"name"_s, gymA}}));
        QVERIFY(services.writeDocument(u"gyms/"_s + rivalGym, {{u"name"_s, rivalGym}}));
        QVERIFY(services.writeDocument(u"gyms/%1/inventory/water"_s.arg(gymA),
                                       {{u"name"_s, u"Water"_s}}));
        QList<tavrix::local_services::DocumentWrite> products;
        for (int i = 0; i < 1500; ++i) {
            tavrix::local_services::DocumentWrite write;
            write.path = u"gyms/%1/inventory/p%2"_s.arg(rivalGym).arg(i);
            write.fields = numberedFields(10);
            products.append(write);
        }
        QString error;
        QVERIFY2(services.services().applyWrites(products, &error), qPrintable(error));

        // Each query reads and tests all 1,500 products (every one holds 3 in "f3"), and answers
        // none.
        const QJsonObject nowhere{
            {u"fieldFilter"_s, QJsonObject{{u"field"_s, QJsonObject{{u"fieldPath"_s, u"f3"_s}}},
                                           {u"op"_s, u"NOT_EQUAL"_s},
                                           {u"value"_s, integer(3)}}}};
        const QJsonObject structuredQuery{
            {u"from"_s, QJsonArray{QJsonObject{{u"collectionId"_s, u"inventory"_s}}}},
            {u"where"_s, nowhere}};
        const QByteArray query = QJsonDocument(QJsonObject{{u"structuredQuery"_s, structuredQuery}})
                                     .toJson(QJsonDocument::Compact);
        constexpr int connections = 32;
        Flood flood(services.baseUrl(), connections,
                    rawRequest("POST", services.documentUrl(u"gyms/"_s + rivalGym, u"runQuery"_s),
                               rival.idToken, query),
                    400);
        Probe app(services.baseUrl(), flood);
        QTRY_VERIFY(flood.allConnected() && app.isConnected());
        QVERIFY(flood.start());
        // Every connection had its answer and asked again: the queue is full of the flood.
        QTRY_VERIFY_WITH_TIMEOUT(flood.answered() >= 2 * connections, 60000);

        const QByteArray read = rawRequest(
            "GET", services.documentUrl(u"gyms/%1/inventory/water"_s.arg(gymA)), admin.idToken);
        for (int i = 0; i < 7; ++i) {
            app.send(read);
            QTRY_VERIFY_WITH_TIMEOUT(app.status() != 0, 60000);
            QCOMPARE(app.status(), 200);
            // Behind the queries running when it came (four threads at most) and those whose
            // answers were still on their way; never behind the flood's queue.
            QVERIFY2(app.overtaken() <= 10,
                     qPrintable(u"read %1 waited for %2 of the flood's queries"_s.arg(i).arg(
                         app.overtaken())));
        }
        flood.stop();
        QCOMPARE(flood.answeredWith(200), flood.answered());
    }

    // One gym's administrator commits big batches to its own inventory over many connections:
    // the other gym's inventory writes go between two of its commits, never behind its queue.
    void bigCommitsLeaveOtherGymsWrites() {
        LocalServicesFixture services({.useDemoSeed = false});
        QVERIFY(services.isValid());
        const auto admin = services.createAdmin(u"admin@example.com"_s, {gymA});
        const auto rival = services.createAdmin(u"rival@example.com"_s, {rivalGym});
        QVERIFY(services.writeDocument(u"gyms/"_s + gymA, {{u"name"_s, gymA}}));
        QVERIFY(services.writeDocument(u"gyms/"_s + rivalGym, {{u"name"_s, rivalGym}}));

        QJsonArray writes;
        for (int i = 0; i < 200; ++i)
            writes.append(QJsonObject{
                {u"update"_s,
                 QJsonObject{{u"name"_s, services.documentName(
                                             u"gyms/%1/inventory/p%2"_s.arg(rivalGym).arg(i))},
                             {u"fields"_s, numberedFields(20)}}}});
        const QByteArray commit =
            QJsonDocument(QJsonObject{{u"writes"_s, writes}}).toJson(QJsonDocument::Compact);
        constexpr int connections = 10;
        Flood flood(
            services.baseUrl(), connections,
            rawRequest("POST", services.documentUrl({}, u"commit"_s), rival.idToken, commit), 100);
        Probe app(services.baseUrl(), flood);
        QTRY_VERIFY(flood.allConnected() && app.isConnected());
        QVERIFY(flood.start());
        QTRY_VERIFY_WITH_TIMEOUT(flood.answered() >= connections, 60000);

        for (int i = 0; i < 3; ++i) {
            const QByteArray product =
                QJsonDocument(
                    QJsonObject{{u"fields"_s, QJsonObject{{u"name"_s, QJsonObject{{u"stringValue"_s,
                                                                                   u"Water"_s}}},
                                                          {u"quantity"_s, integer(i)}}}})
                    .toJson(QJsonDocument::Compact);
            app.send(rawRequest("PATCH",
                                services.documentUrl(u"gyms/%1/inventory/water"_s.arg(gymA)),
                                admin.idToken, product));
            QTRY_VERIFY_WITH_TIMEOUT(app.status() != 0, 60000);
            QCOMPARE(app.status(), 200);
            // The commit running when it came, and at most one more whose answer was on its way.
            QVERIFY2(app.overtaken() <= 2,
                     qPrintable(u"write %1 waited for %2 of the flood's commits"_s.arg(i).arg(
                         app.overtaken())));
        }
        flood.stop();
        QCOMPARE(services.plainDocument(u"gyms/%1/inventory/water"_s.arg(gymA))
                     ->value("quantity"_L1)
                     .toInteger(),
                 2);
        QCOMPARE(flood.answeredWith(200), flood.answered());
    }
};

QTEST_GUILESS_MAIN(TestCallerShares)
#include "tst_caller_shares.moc"
