#include <QtTest>

#include <memory>

#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tavrix::platform;

namespace {

const QString collection = u"gyms/g/entries"_s;
const QString documents = u"projects/tavrix-local/databases/(default)/documents/"_s;

QJsonObject entryDocument(int i, const QString &state) {
    const QString name = documents + collection + u"/e"_s + QString::number(i);
    const QString memberName = u"Member %1 "_s.arg(i) + QString(120, u'x');
    return {
        {u"name"_s, name},
        {u"fields"_s, QJsonObject{{u"name"_s, QJsonObject{{u"stringValue"_s, memberName}}},
                                  {u"state"_s, QJsonObject{{u"stringValue"_s, state}}},
                                  {u"n"_s, QJsonObject{{u"integerValue"_s, QString::number(i)}}}}},
        {u"createTime"_s, u"2025-03-07T10:00:00.000001Z"_s},
        {u"updateTime"_s, u"2025-03-07T10:00:00.000001Z"_s}};
}

// A query's reply of `count` entries, the first in `state`, with a read time that differs on
// every reply, as the service's replies do.
QByteArray queryReply(int count, const QString &state, int readSecond) {
    QJsonArray elements;
    for (int i = 0; i < count; ++i) {
        elements.append(QJsonObject{
            {u"document"_s, entryDocument(i, i == 0 ? state : u"in"_s)},
            {u"readTime"_s, u"2025-03-07T11:00:%1Z"_s.arg(readSecond % 60, 2, 10, QChar(u'0'))}});
    }
    return QJsonDocument(elements).toJson(QJsonDocument::Compact);
}

} // namespace

/// Live views decode and compare each poll away from the calling thread; the listener hears the
/// first state and then only real changes, and nothing once its subscription is gone.
class TestFirestoreLiveViews : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;

private Q_SLOTS:
    // Replies large enough to be decoded on a worker, next to small ones decoded in place.
    void readsDecodeAlikeInPlaceAndOnAWorker_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("small reply") << 2;
        QTest::newRow("large reply") << 400;
    }
    void readsDecodeAlikeInPlaceAndOnAWorker() {
        QFETCH(int, count);
        TinyHttpServer server;
        const QByteArray body = queryReply(count, u"in"_s, 0);
        QCOMPARE(body.size() > 32 * 1024, count > 100);
        server.setReply(200, body);
        PluginsFixture plugins(server.url());
        const auto snapshot = taskResult(plugins.database().query({collection, {}, {}, {}}));
        QVERIFY(snapshot.hasValue());
        QCOMPARE(snapshot->documents.size(), count);
        QCOMPARE(snapshot->documents.last().path,
                 collection + u"/e"_s + QString::number(count - 1));
        QCOMPARE(snapshot->documents.last().data.value(u"n"_s), DocumentValue(count - 1));
        QCOMPARE(snapshot->documents.first().updateTime, (Timestamp{1741341600, 1000}));

        // A malformed reply of either size is an error value, not a crash.
        QByteArray broken = body;
        broken.replace("\"integerValue\":\"1\"", "\"integerValue\":\"one\"");
        server.setReply(200, broken);
        const auto refused = taskResult(plugins.database().query({collection, {}, {}, {}}));
        QVERIFY(!refused.hasValue());
        QCOMPARE(refused.error().code, u"internal"_s);
        server.setReply(200, body.left(body.size() - 1));
        const auto cut = taskResult(plugins.database().query({collection, {}, {}, {}}));
        QVERIFY(!cut.hasValue());
        QCOMPARE(cut.error().code, u"internal"_s);
    }

    void unchangedPollsSayNothing() {
        TinyHttpServer server;
        int readSecond = 0;
        server.setReply(200, queryReply(400, u"in"_s, readSecond));
        // Each reply carries a new read time, as the service's do; the documents stay the same.
        connect(&server, &TinyHttpServer::requestReceived, &server, [&server, &readSecond] {
            server.setReply(200, queryReply(400, u"in"_s, ++readSecond));
        });
        PluginsFixture plugins(server.url());
        plugins.database().setPollInterval(5ms);
        QList<Outcome<QuerySnapshot>> seen;
        auto subscription = plugins.database().watchQuery(
            {collection, {}, {}, {}},
            [&seen](const Outcome<QuerySnapshot> &snapshot) { seen.append(snapshot); });
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY(seen.first().hasValue());
        QCOMPARE(seen.first()->documents.size(), 400);

        const qsizetype before = server.requests().size();
        QTRY_VERIFY(server.requests().size() >= before + 5);
        QCOMPARE(seen.size(), 1);

        // A real change arrives once; the polls after it are quiet again.
        disconnect(&server, &TinyHttpServer::requestReceived, &server, nullptr);
        server.setReply(200, queryReply(400, u"out"_s, 0));
        QTRY_COMPARE(seen.size(), 2);
        QVERIFY(seen.last().hasValue());
        QCOMPARE(seen.last()->documents.first().data.value(u"state"_s), DocumentValue(u"out"_s));
        const qsizetype afterChange = server.requests().size();
        QTRY_VERIFY(server.requests().size() >= afterChange + 3);
        QCOMPARE(seen.size(), 2);

        // A failure is a value too, told once while it lasts.
        server.setReply(500, R"({"error":{"code":500,"message":"down","status":"INTERNAL"}})");
        QTRY_COMPARE(seen.size(), 3);
        QVERIFY(!seen.last().hasValue());
        QCOMPARE(seen.last().error().code, u"internal"_s);
        const qsizetype afterFailure = server.requests().size();
        QTRY_VERIFY(server.requests().size() >= afterFailure + 3);
        QCOMPARE(seen.size(), 3);
    }

    void documentViewSeesLargeDocumentChange() {
        TinyHttpServer server;
        QJsonObject large = entryDocument(7, u"in"_s);
        QJsonObject fields = large.value(u"fields"_s).toObject();
        fields.insert(u"notes"_s, QJsonObject{{u"stringValue"_s, QString(40 * 1024, u'n')}});
        large.insert(u"fields"_s, fields);
        large.insert(u"name"_s, QString(documents + u"gyms/g"_s));
        server.setReply(200, QJsonDocument(large).toJson(QJsonDocument::Compact));
        PluginsFixture plugins(server.url());
        plugins.database().setPollInterval(5ms);
        QList<Outcome<DocumentSnapshot>> seen;
        auto subscription = plugins.database().watchDocument(
            u"gyms/g"_s, [&seen](const Outcome<DocumentSnapshot> &s) { seen.append(s); });
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY(seen.first().hasValue());
        QCOMPARE(seen.first()->data.value(u"notes"_s).toString().size(), 40 * 1024);
        const qsizetype before = server.requests().size();
        QTRY_VERIFY(server.requests().size() >= before + 3);
        QCOMPARE(seen.size(), 1);

        server.setReply(404, R"({"error":{"code":404,"message":"gone","status":"NOT_FOUND"}})");
        QTRY_COMPARE(seen.size(), 2);
        QVERIFY(seen.last().hasValue());
        QVERIFY(!seen.last()->exists);
    }

    // A view that keeps seeing the same thing looks less and less often, up to the idle
    // interval: twice the wait after each unchanged poll.
    void quietViewLooksLessOften() {
        TinyHttpServer server;
        server.setReply(200, queryReply(2, u"in"_s, 0));
        QElapsedTimer clock;
        clock.start();
        QList<qint64> arrivals;
        connect(&server, &TinyHttpServer::requestReceived, &server,
                [&arrivals, &clock] { arrivals.append(clock.elapsed()); });
        // The default interval on a loopback address: 250 ms, up to 2 s while nothing changes.
        PluginsFixture plugins(server.url());
        QCOMPARE(plugins.database().pollInterval(), 250ms);
        QCOMPARE(plugins.database().idlePollInterval(), 2000ms);
        int calls = 0;
        auto subscription = plugins.database().watchQuery(
            {collection, {}, {}, {}}, [&calls](const Outcome<QuerySnapshot> &) { ++calls; });
        QTRY_VERIFY_WITH_TIMEOUT(arrivals.size() >= 4, 10000);
        QCOMPARE(calls, 1);
        // After the first state: 250 ms, then 500 and 1000 ms of unchanged polls (timers may
        // fire a little early, never much).
        QVERIFY2(arrivals[2] - arrivals[1] >= 450, qPrintable(QString::number(arrivals[2])));
        QVERIFY2(arrivals[3] - arrivals[2] >= 900, qPrintable(QString::number(arrivals[3])));
    }

    // A write through the same database may change what a view shows: the view looks at once
    // instead of waiting for its next poll.
    void aWriteThroughTheDatabaseIsSeenAtOnce() {
        TinyHttpServer server;
        server.setReply(200, queryReply(2, u"in"_s, 0));
        PluginsFixture plugins(server.url());
        plugins.database().setPollInterval(std::chrono::hours(1));
        QList<Outcome<QuerySnapshot>> seen;
        auto subscription = plugins.database().watchQuery(
            {collection, {}, {}, {}},
            [&seen](const Outcome<QuerySnapshot> &snapshot) { seen.append(snapshot); });
        QTRY_COMPARE(seen.size(), 1);

        // The service now holds the changed entry, which the write's own reply shows too.
        server.setReply(200, queryReply(2, u"out"_s, 0));
        QVERIFY(taskResult(plugins.database().set(collection + u"/e0"_s,
                                                  {{u"state"_s, DocumentValue(u"out"_s)}}))
                    .hasValue());
        QTRY_COMPARE(seen.size(), 2);
        QVERIFY(seen.last().hasValue());
        QCOMPARE(seen.last()->documents.first().data.value(u"state"_s), DocumentValue(u"out"_s));
    }

    // Destroyed while a poll is on its way or being decoded: no call reaches the listener, and
    // the view stops asking.
    void nothingAfterDestruction() {
        TinyHttpServer server;
        server.setReply(200, queryReply(400, u"in"_s, 0));
        PluginsFixture plugins(server.url());
        plugins.database().setPollInterval(1ms);
        int calls = 0;
        auto subscription = plugins.database().watchQuery(
            {collection, {}, {}, {}}, [&calls](const Outcome<QuerySnapshot> &) { ++calls; });
        QTRY_COMPARE(calls, 1);
        // Destroy the view the moment its next request arrives: that poll is still under way.
        server.setReply(200, queryReply(400, u"changed"_s, 0));
        QSignalSpy arrived(&server, &TinyHttpServer::requestReceived);
        QVERIFY(arrived.wait(5000));
        subscription.reset();
        const qsizetype asked = server.requests().size();

        // A second view proves that polls went on and changes were seen meanwhile.
        int witnessCalls = 0;
        auto witness = plugins.database().watchQuery(
            {collection, {}, {}, {}},
            [&witnessCalls](const Outcome<QuerySnapshot> &) { ++witnessCalls; });
        QTRY_COMPARE(witnessCalls, 1);
        server.setReply(200, queryReply(400, u"changed again"_s, 0));
        QTRY_COMPARE(witnessCalls, 2);
        QCOMPARE(calls, 1);
        QVERIFY(server.requests().size() > asked);
    }

    // The plug-in goes away while its views still poll: the views go quiet, nothing crashes.
    void databaseGoneBeforeItsViews() {
        TinyHttpServer server;
        server.setReply(200, queryReply(400, u"in"_s, 0));
        auto plugins = std::make_unique<PluginsFixture>(server.url());
        plugins->database().setPollInterval(1ms);
        int calls = 0;
        QString lastCode;
        auto subscription = plugins->database().watchQuery(
            {collection, {}, {}, {}}, [&calls, &lastCode](const Outcome<QuerySnapshot> &s) {
                ++calls;
                lastCode = s ? QString() : s.error().code;
            });
        QTRY_COMPARE(calls, 1);
        QSignalSpy arrived(&server, &TinyHttpServer::requestReceived);
        QVERIFY(arrived.wait(5000));
        plugins.reset();
        // The poll under way ends as "cancelled", told once; then the view stops.
        QTRY_COMPARE(calls, 2);
        QCOMPARE(lastCode, u"cancelled"_s);
        subscription.reset();
    }
};

QTEST_GUILESS_MAIN(TestFirestoreLiveViews)
#include "tst_firestore_live_views.moc"
