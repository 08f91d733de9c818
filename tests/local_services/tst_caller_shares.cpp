// One caller cannot hold the others back: the worker lanes give each account its turn, whatever
// another has queued, keep a thread for others even from a caller that had them to itself, and
// queue sign-ins by the e-mail signing in; one commit writes no more than the hosted service lets
// it. Order and counts are checked, never how fast anything went (bench/ measures that).

#include "change_order.h"
#include "heavy_requests.h"
#include "local_services_fixture.h"
#include "raw_http.h"
#include "request_flood.h"
#include "storage.h"
#include "test_time.h"
#include "worker_lanes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using tavrix::local_services::WorkerLanes;

namespace {

const QString gymA = u"Gym A"_s;
const QString rivalGym = u"Gym R"_s;

/// Worker lanes whose jobs note their name as they start and then wait at a gate of their own,
/// so that the test decides when each ends. The jobs use no database.
class GatedLanes {
public:
    GatedLanes(int readThreads, int slowThreads)
        : m_lanes(m_storage, readThreads, slowThreads) {}
    ~GatedLanes() {
        // Every gate opens before the lanes stop, which waits for the running jobs.
        for (const auto &gate : m_gates)
            gate->release();
        m_lanes.stop();
    }
    GatedLanes(const GatedLanes &) = delete;
    GatedLanes &operator=(const GatedLanes &) = delete;

    /// Queues the job `name` of `caller`; releasing the gate returned ends it.
    std::shared_ptr<QSemaphore> submit(WorkerLanes::Lane lane, const QString &caller,
                                       const QString &name) {
        auto gate = std::make_shared<QSemaphore>();
        m_gates.push_back(gate);
        m_lanes.run(lane, caller, [this, name, gate] {
            {
                QMutexLocker lock(&m_mutex);
                m_started.append(name);
            }
            gate->acquire();
        });
        return gate;
    }
    /// The jobs started so far, in the order they started.
    [[nodiscard]] QStringList started() {
        QMutexLocker lock(&m_mutex);
        return m_started;
    }
    /// The job that started `count`-th, once `count` have started (waited for as a QTRY_ wait
    /// would), with any that started after it; empty when fewer started.
    [[nodiscard]] QString startedAs(int count) {
        // What the wait found is read from the jobs started, just below.
        static_cast<void>(QTest::qWaitFor([&] { return started().size() >= count; },
                                          tavrix::test::scaledMs(5000)));
        const QStringList all = started();
        return all.size() < count ? QString() : all.mid(count - 1).join(u", "_s);
    }

private:
    tavrix::local_services::Storage m_storage; // never opened
    QMutex m_mutex;
    QStringList m_started;
    std::vector<std::shared_ptr<QSemaphore>> m_gates;
    WorkerLanes m_lanes;
};

/// Gym A's administrator's update of its water product to a stock of `quantity`, as raw HTTP.
QByteArray waterUpdate(const LocalServicesFixture &services, const QString &idToken, int quantity) {
    const QByteArray product =
        QJsonDocument(
            QJsonObject{
                {u"fields"_s, QJsonObject{{u"name"_s, QJsonObject{{u"stringValue"_s, u"Water"_s}}},
                                          {u"quantity"_s, integerValue(quantity)}}}})
            .toJson(QJsonDocument::Compact);
    return rawRequest("PATCH", services.documentUrl(u"gyms/%1/inventory/water"_s.arg(gymA)),
                      idToken, product);
}

} // namespace

class TestCallerShares : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalServicesFixture> m_services; // the bounds' tests share one
    LocalServicesFixture::User m_rival;
    /// The rival gym's administrator who is not approved: it writes only its own document.
    LocalServicesFixture::User m_pending;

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
    /// The stored elements of the array "tags" of the document at `path`, as the REST API shows
    /// them; empty when there are none.
    static QJsonArray storedTags(LocalServicesFixture &services, const QString &path) {
        return services.services()
            .document(path)
            .value_or(QJsonObject())
            .value("fields"_L1)
            .toObject()
            .value("tags"_L1)
            .toObject()
            .value("arrayValue"_L1)
            .toObject()
            .value("values"_L1)
            .toArray();
    }
    /// A sign-in with an e-mail and a password, as the application sends it (no token).
    static QByteArray signInRequest(LocalServicesFixture &services, const QString &email,
                                    const QString &password) {
        return rawRequest("POST", services.identityToolkitUrl(u"signInWithPassword"_s), QString(),
                          QJsonDocument(QJsonObject{{u"email"_s, email},
                                                    {u"password"_s, password},
                                                    {u"returnSecureToken"_s, true}})
                              .toJson(QJsonDocument::Compact));
    }

    /// The services of a flood's test: an administrator of Gym A and one of the rival gym.
    struct TwoGyms {
        LocalServicesFixture services{LocalServicesFixture::Options{.useDemoSeed = false}};
        LocalServicesFixture::User admin = services.createAdmin(u"admin@example.com"_s, {gymA});
        LocalServicesFixture::User rival = services.createAdmin(u"rival@example.com"_s, {rivalGym});

        /// Writes both gyms' documents; false when they or the services and accounts before
        /// them could not be made.
        [[nodiscard]] bool writeGyms() {
            return services.isValid() &&
                   services.writeDocument(u"gyms/"_s + gymA, {{u"name"_s, gymA}}) &&
                   services.writeDocument(u"gyms/"_s + rivalGym, {{u"name"_s, rivalGym}});
        }
        /// Writes both gyms, Gym A's water and `rivalProducts` numbered products of the rival
        /// gym, these in commits of 1,500 (as one commit may hold no more); false with why in
        /// `error`.
        [[nodiscard]] bool writeInventories(int rivalProducts, QString &error) {
            if (!writeGyms() || !services.writeDocument(u"gyms/%1/inventory/water"_s.arg(gymA),
                                                        {{u"name"_s, u"Water"_s}})) {
                error = services.errorString();
                return false;
            }
            const auto products = numberedProducts(rivalGym, rivalProducts);
            for (qsizetype i = 0; i < products.size(); i += 1500) {
                if (!services.services().applyWrites(products.mid(i, 1500), &error))
                    return false;
            }
            return true;
        }
    };

    struct FloodSize {
        int connections = 0;
        /// Answers each connection asks for at most.
        int rounds = 0;
        /// The flood's answers that come before the other caller's first request.
        int answersBefore = 0;
    };

    /// The rival's flood of `floodRequest` runs; the other caller then sends `requests` one at a
    /// time on a connection of its own. Each is answered 200 with no more than `mostOvertaken` of
    /// the flood's answers between sending it and its answer, and every answer of the flood is
    /// 200.
    static void otherCallerGoesBetween(LocalServicesFixture &services,
                                       const QByteArray &floodRequest, FloodSize size,
                                       const QList<QByteArray> &requests, int mostOvertaken) {
        Flood flood(services.baseUrl(), size.connections, floodRequest, size.rounds);
        Probe app(services.baseUrl(), flood);
        QTRY_VERIFY(flood.allConnected() && app.isConnected());
        QVERIFY(flood.start());
        QTRY_VERIFY_WITH_TIMEOUT(flood.answered() >= size.answersBefore, 60000);

        for (qsizetype i = 0; i < requests.size(); ++i) {
            app.send(requests.at(i));
            QTRY_VERIFY_WITH_TIMEOUT(app.status() != 0, 60000);
            QCOMPARE(app.status(), 200);
            QVERIFY2(app.overtaken() <= mostOvertaken,
                     qPrintable(u"request %1 waited for %2 of the flood's answers"_s.arg(i).arg(
                         app.overtaken())));
        }
        flood.stop();
        QCOMPARE(flood.answeredWith(200), flood.answered());
    }

private Q_SLOTS:
    void initTestCase() {
        m_services = std::make_unique<LocalServicesFixture>(
            LocalServicesFixture::Options{.useDemoSeed = false});
        QVERIFY(m_services->isValid());
        m_rival = m_services->createAdmin(u"rival@example.com"_s, {rivalGym});
        m_pending = m_services->createAdmin(u"pending@example.com"_s, {rivalGym}, false);
        QVERIFY(m_services->writeDocument(u"gyms/"_s + rivalGym, {{u"name"_s, rivalGym}}));
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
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
                values.append(integerValue(distinct ? i : 7));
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
            nested.insert(u"n%1"_s.arg(i), integerValue(i));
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
        const auto reply =
            commit(*m_services, m_rival.idToken,
                   {update(*m_services, path, fields),
                    update(*m_services, product(0), {{u"name"_s, integerValue(1)}})});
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

    // One document takes at most 500 field transforms in a commit, as the hosted service has it,
    // counted over the commit's writes: each transform copies the maps along its field's path,
    // and 20,000 increments of the fields of one map once held every writer for seconds.
    void fieldTransformsOfADocument_data() {
        QTest::addColumn<QList<int>>("transformsByWrite");
        QTest::addColumn<bool>("oneDocument"); // or a document of each write
        QTest::addColumn<int>("status");

        QTest::newRow("500 by one write") << QList<int>{500} << true << 200;
        QTest::newRow("501 by one write") << QList<int>{501} << true << 400;
        QTest::newRow("250 and 251 by two writes of one document")
            << QList<int>{250, 251} << true << 400;
        QTest::newRow("250 and 251 by writes of two documents")
            << QList<int>{250, 251} << false << 200;
    }
    void fieldTransformsOfADocument() {
        QFETCH(QList<int>, transformsByWrite);
        QFETCH(bool, oneDocument);
        QFETCH(int, status);
        QJsonArray writes;
        int field = 0;
        for (qsizetype i = 0; i < transformsByWrite.size(); ++i) {
            QJsonArray increments;
            for (int j = 0; j < transformsByWrite.at(i); ++j, ++field) {
                increments.append(QJsonObject{{u"fieldPath"_s, u"counts.n%1"_s.arg(field)},
                                              {u"increment"_s, integerValue(1)}});
            }
            writes.append(QJsonObject{
                {u"transform"_s, QJsonObject{{u"document"_s, m_services->documentName(
                                                                 product(oneDocument ? 0 : i))},
                                             {u"fieldTransforms"_s, increments}}}});
        }
        const auto reply = commit(*m_services, m_rival.idToken, writes);
        QCOMPARE(reply.status, status);
        if (status == 200) {
            const auto counts =
                m_services->plainDocument(product(0))->value("counts"_L1).toObject();
            QCOMPARE(counts.size(), oneDocument ? field : transformsByWrite.first());
            QCOMPARE(counts.value("n0"_L1).toInteger(), 1);
            for (qsizetype i = 0; i < transformsByWrite.size(); ++i)
                QVERIFY(m_services->deleteDocument(product(i)));
            return;
        }
        QCOMPARE(reply.errorStatus(), u"INVALID_ARGUMENT"_s);
        QCOMPARE(reply.errorMessage(), u"maximum 500 field transforms allowed per document"_s);
        QVERIFY(!m_services->plainDocument(product(0)));
    }

    // An array transform is weighed before it merges: the array it would make against a
    // document's size and index entries, what it reads (the elements given and those stored)
    // against the commit's weight. Past a bound it is refused at once (a document too large by
    // the size it would have at least, as it is never made), and nothing of its commit is
    // written; within them, the given elements missing from the array are appended in their
    // order, each once, or every stored element equal to one given is removed.
    void arrayTransformsWeighedBeforeMerging_data() {
        QTest::addColumn<bool>("ownDocument"); // the unapproved administrator's, or a product
        QTest::addColumn<QJsonArray>("stored");
        QTest::addColumn<QJsonArray>("transforms");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("refusal"); // the start of the refusal's message
        QTest::addColumn<QJsonArray>("merged");

        const auto append = [](const QJsonArray &values) {
            return arrayTransform(u"tags"_s, "appendMissingElements", values);
        };
        const auto twice = [](const QJsonArray &values) {
            QJsonArray both = values;
            for (const auto &value : values)
                both.append(value);
            return both;
        };
        QJsonArray storedTwiceAndMore = twice(integerValues(0, 3000));
        for (const auto &value : integerValues(3000, 5))
            storedTwiceAndMore.append(value);

        QTest::newRow("6,000 appended to 3,000 stored, 1,500 of them stored")
            << false << integerValues(0, 3000) << QJsonArray{append(integerValues(1500, 6000))}
            << 200 << QString() << integerValues(0, 7500);
        QTest::newRow("6,000 appended to its own document by its unapproved administrator")
            << true << QJsonArray() << QJsonArray{append(integerValues(0, 6000))} << 200
            << QString() << integerValues(0, 6000);
        QTest::newRow("3,000 removed from 3,000 stored twice and 5 others")
            << false << storedTwiceAndMore
            << QJsonArray{arrayTransform(u"tags"_s, "removeAllFromArray", integerValues(0, 3000))}
            << 200 << QString() << integerValues(3000, 5);
        // The product holds its tags and the field noted beside them: one index entry for each
        // distinct element, two for the other field.
        QTest::newRow("to 40,000 index entries, each given element twice")
            << false << integerValues(0, 39988)
            << QJsonArray{append(twice(integerValues(39988, 10)))} << 200 << QString()
            << integerValues(0, 39998);
        QTest::newRow("to 40,001 distinct elements")
            << false << integerValues(0, 39990) << QJsonArray{append(integerValues(39990, 11))}
            << 400 << u"too many index entries for entity"_s << integerValues(0, 39990);
        // Past the bound of entries the write stops there: the transforms after it, each
        // weighed as reading the 40,001 elements again, would pass the commit's weight.
        QJsonArray pastEntries{append(integerValues(39990, 11))};
        for (int i = 0; i < 40; ++i)
            pastEntries.append(append(integerValues(50000 + i, 1)));
        QTest::newRow("to 40,001 distinct elements, then 40 transforms more")
            << false << integerValues(0, 39990) << pastEntries << 400
            << u"too many index entries for entity"_s << integerValues(0, 39990);
        QJsonArray texts;
        for (int i = 0; i < 4500; ++i) {
            const QString number = QString::number(i);
            texts.append(QJsonObject{
                {u"stringValue"_s, QString(number + QString(256 - number.size(), u'x'))}});
        }
        QTest::newRow("4,500 texts of 256 bytes onto its own document: over 1 MiB")
            << true << QJsonArray() << QJsonArray{append(texts)} << 400
            << u"Document '%1' cannot be written because its size (at least"_s.arg(
                   m_services->documentName(u"admins/"_s + m_pending.uid))
            << QJsonArray();
        // Each transform reads the 30,000 stored elements again: 10 of them weigh less than one
        // commit may, 60 more.
        for (const int transforms : {10, 60}) {
            QJsonArray appends;
            QJsonArray merged = integerValues(0, 30000);
            for (int i = 0; i < transforms; ++i) {
                appends.append(append(integerValues(30000 + i, 1)));
                merged.append(integerValue(30000 + i));
            }
            QTest::addRow("30,000 stored elements transformed %d times by one write", transforms)
                << false << integerValues(0, 30000) << appends << (transforms == 10 ? 200 : 400)
                << (transforms == 10 ? QString()
                                     : u"Transaction too big. Decrease transaction size."_s)
                << (transforms == 10 ? merged : integerValues(0, 30000));
        }
    }
    void arrayTransformsWeighedBeforeMerging() {
        QFETCH(bool, ownDocument);
        QFETCH(QJsonArray, stored);
        QFETCH(QJsonArray, transforms);
        QFETCH(int, status);
        QFETCH(QString, refusal);
        QFETCH(QJsonArray, merged);
        const QString path =
            ownDocument ? u"admins/"_s + m_pending.uid : u"gyms/%1/inventory/tags"_s.arg(rivalGym);
        const QString &idToken = ownDocument ? m_pending.idToken : m_rival.idToken;

        const auto fieldsBefore = m_services->services().document(path).value_or(QJsonObject());
        QJsonObject fields = fieldsBefore.value("fields"_L1).toObject();
        if (!stored.isEmpty())
            fields.insert(u"tags"_s,
                          QJsonObject{{u"arrayValue"_s, QJsonObject{{u"values"_s, stored}}}});
        tavrix::local_services::DocumentWrite storing;
        storing.path = path;
        storing.fields = fields;
        QString error;
        QVERIFY2(m_services->services().applyWrites({storing}, &error), qPrintable(error));
        // The document's own state afterwards, whatever the row's outcome.
        const auto restore = qScopeGuard([&] {
            tavrix::local_services::DocumentWrite restoring;
            restoring.path = path;
            restoring.fields = fieldsBefore.value("fields"_L1).toObject();
            if (ownDocument)
                m_services->services().applyWrites({restoring});
            else
                m_services->deleteDocument(path);
        });

        // A field written first in the same commit, so that a refusal is seen to write neither.
        const QJsonObject noted{
            {u"update"_s, QJsonObject{{u"name"_s, m_services->documentName(path)},
                                      {u"fields"_s, QJsonObject{{u"noted"_s, integerValue(1)}}}}},
            {u"updateMask"_s, QJsonObject{{u"fieldPaths"_s, QJsonArray{u"noted"_s}}}}};
        const QJsonObject transformed{
            {u"transform"_s, QJsonObject{{u"document"_s, m_services->documentName(path)},
                                         {u"fieldTransforms"_s, transforms}}}};
        const auto reply = commit(*m_services, idToken, {noted, transformed});
        QCOMPARE(reply.status, status);
        const auto after = m_services->services().document(path);
        QVERIFY(after);
        QCOMPARE(storedTags(*m_services, path), merged);
        const bool isNoted = after->value("fields"_L1).toObject().contains("noted"_L1);
        QCOMPARE(isNoted, status == 200);
        if (status == 200)
            return;
        QVERIFY2(reply.errorMessage().startsWith(refusal), qPrintable(reply.errorMessage()));
    }

    // A change is tried against the documents as they are before it waits for the write lock:
    // one refused there (by the access rules, a precondition, a value's range or the weight of
    // the commit) is answered without taking the lock, and so holds up no other writer. What
    // passes is stored under the lock, tried again there.
    void refusedChangesLeaveTheWriteLock_data() {
        QTest::addColumn<bool>("byPending"); // the unapproved administrator, or the rival
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path"); // the document patched; a commit where empty
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("refusal");

        const QString own = m_services->documentName(u"admins/"_s + m_pending.uid);
        const auto fiveHundred = [&](const char *op) {
            QJsonArray transforms;
            for (int i = 0; i < 500; ++i)
                transforms.append(
                    arrayTransform(u"tags"_s, op, integerValues(100000 + 80 * i, 80)));
            return QJsonDocument::fromJson(transformCommit(own, transforms)).object();
        };
        const QString tooBig = u"Transaction too big. Decrease transaction size."_s;
        // The 13th append passes 40,000 elements.
        QTest::newRow("500 appends of 80 integers to the 39,000 of its own document")
            << true << QByteArray("POST") << QString() << fiveHundred("appendMissingElements")
            << 400 << u"too many index entries for entity"_s;
        QTest::newRow("500 removals of 80 integers from the 39,000 of its own document")
            << true << QByteArray("POST") << QString() << fiveHundred("removeAllFromArray") << 400
            << tooBig;
        QJsonArray documents;
        for (int i = 0; i < 500; ++i)
            documents.append(update(*m_services, product(i), numberedFields(500)));
        QTest::newRow("500 documents of 500 fields")
            << false << QByteArray("POST") << QString() << QJsonObject{{u"writes"_s, documents}}
            << 400 << tooBig;
        const QJsonObject water{{u"name"_s, QJsonObject{{u"stringValue"_s, u"Water"_s}}}};
        QTest::newRow("a product of a gym its administrator is not approved for")
            << true << QByteArray("PATCH") << product(1) << QJsonObject{{u"fields"_s, water}} << 403
            << u"Missing or insufficient permissions."_s;
        QJsonObject created = update(*m_services, u"gyms/%1/inventory/stored"_s.arg(rivalGym),
                                     {{u"name"_s, integerValue(2)}});
        created.insert(u"currentDocument"_s, QJsonObject{{u"exists"_s, false}});
        QTest::newRow("a product created where one is stored")
            << false << QByteArray("POST") << QString()
            << QJsonObject{{u"writes"_s, QJsonArray{created}}} << 409
            << u"Document already exists: %1"_s.arg(
                   m_services->documentName(u"gyms/%1/inventory/stored"_s.arg(rivalGym)));
        QJsonObject pricey = water;
        pricey.insert(u"price"_s, integerValue(2'000'000));
        QTest::newRow("a price past its range")
            << false << QByteArray("PATCH") << product(1) << QJsonObject{{u"fields"_s, pricey}}
            << 400 << QString();
        QTest::newRow("a product written") << false << QByteArray("PATCH") << product(1)
                                           << QJsonObject{{u"fields"_s, water}} << 200 << QString();
    }
    void refusedChangesLeaveTheWriteLock() {
        QFETCH(bool, byPending);
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, refusal);
        auto &services = m_services->services();
        // The unapproved administrator's commits transform the 39,000 integers of its document.
        const bool isTagged = byPending && path.isEmpty();
        const QString own = u"admins/"_s + m_pending.uid;
        const auto ownBefore = services.document(own).value_or(QJsonObject());
        if (isTagged) {
            QJsonObject fields = ownBefore.value("fields"_L1).toObject();
            fields.insert(u"tags"_s,
                          QJsonObject{{u"arrayValue"_s,
                                       QJsonObject{{u"values"_s, integerValues(0, 39000)}}}});
            tavrix::local_services::DocumentWrite tagged;
            tagged.path = own;
            tagged.fields = fields;
            QString error;
            QVERIFY2(services.applyWrites({tagged}, &error), qPrintable(error));
        }
        QVERIFY(m_services->writeDocument(u"gyms/%1/inventory/stored"_s.arg(rivalGym),
                                          {{u"name"_s, 1}}));
        const auto restore = qScopeGuard([&] {
            if (isTagged) {
                tavrix::local_services::DocumentWrite restoring;
                restoring.path = own;
                restoring.fields = ownBefore.value("fields"_L1).toObject();
                services.applyWrites({restoring});
            }
            m_services->deleteDocument(u"gyms/%1/inventory/stored"_s.arg(rivalGym));
            m_services->deleteDocument(product(1));
        });

        const qint64 before = services.changesStarted();
        const auto reply =
            m_services->request(verb,
                                path.isEmpty() ? m_services->documentUrl({}, u"commit"_s)
                                               : m_services->documentUrl(path),
                                body, byPending ? m_pending.idToken : m_rival.idToken);
        QCOMPARE(reply.status, status);
        QCOMPARE(services.changesStarted() - before, status == 200 ? 1 : 0);
        if (status == 200)
            return;
        QVERIFY2(reply.errorMessage().startsWith(refusal), qPrintable(reply.errorMessage()));
        if (isTagged)
            QCOMPARE(storedTags(*m_services, own), integerValues(0, 39000));
        QVERIFY(!m_services->plainDocument(product(1)));
    }

    // The rival gym's unapproved administrator appends 10,000 integers to its own document over
    // many connections, back to back: the other gym's writes go between two of its commits, and
    // its reads and sign-ins answer beside them.
    void arrayTransformsLeaveOtherGymsRequests() {
        TwoGyms gyms;
        QVERIFY2(gyms.writeGyms(), qPrintable(gyms.services.errorString()));
        LocalServicesFixture &services = gyms.services;
        const auto pending = services.createAdmin(u"pending@example.com"_s, {rivalGym}, false);
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));
        const QString water = u"gyms/%1/inventory/water"_s.arg(gymA);
        QVERIFY(services.writeDocument(water, {{u"name"_s, u"Water"_s}}));

        QList<QByteArray> requests;
        for (int i = 0; i < 3; ++i)
            requests.append(waterUpdate(services, gyms.admin.idToken, i));
        requests.insert(1, rawRequest("GET", services.documentUrl(water), gyms.admin.idToken));
        const QByteArray signIn = QJsonDocument(QJsonObject{{u"email"_s, gyms.admin.email},
                                                            {u"password"_s, gyms.admin.password},
                                                            {u"returnSecureToken"_s, true}})
                                      .toJson(QJsonDocument::Compact);
        requests.insert(3, rawRequest("POST", services.identityToolkitUrl(u"signInWithPassword"_s),
                                      {}, signIn));

        // A write waits for the commit running when it came, and at most one more whose answer
        // was on its way.
        constexpr int connections = 4;
        otherCallerGoesBetween(
            services,
            rawRequest("POST", services.documentUrl({}, u"commit"_s), pending.idToken,
                       transformCommit(services.documentName(u"admins/"_s + pending.uid),
                                       {arrayTransform(u"tags"_s, "appendMissingElements",
                                                       integerValues(0, 10000))})),
            {.connections = connections, .rounds = 10, .answersBefore = connections}, requests, 2);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(services.plainDocument(water)->value("quantity"_L1).toInteger(), 2);
        QCOMPARE(storedTags(services, u"admins/"_s + pending.uid), integerValues(0, 10000));
    }

    // A caller's changes are weighed side by side but go to the write lane in the order they
    // came, however their weighing ends; another caller's never wait for them.
    void changesKeepTheirCallersOrder() {
        tavrix::local_services::ChangeOrder order;
        QStringList turns;
        const auto turn = [&turns](const QString &name) {
            return [&turns, name] { turns.append(name); };
        };
        const quint64 first = order.take(u"a"_s);
        const quint64 second = order.take(u"a"_s);
        const quint64 third = order.take(u"a"_s);
        const quint64 others = order.take(u"b"_s);
        order.pass(u"a"_s, third, turn(u"a3"_s));
        order.pass(u"b"_s, others, turn(u"b1"_s));
        QCOMPARE(turns, QStringList{u"b1"_s});
        order.pass(u"a"_s, second, turn(u"a2"_s));
        QCOMPARE(turns, QStringList{u"b1"_s});
        // The first was answered when weighed, without a turn.
        order.pass(u"a"_s, first, {});
        QCOMPARE(turns, (QStringList{u"b1"_s, u"a2"_s, u"a3"_s}));
        // With nothing of its caller under way, a change has its turn once weighed.
        order.pass(u"a"_s, order.take(u"a"_s), turn(u"a4"_s));
        QCOMPARE(turns.last(), u"a4"_s);
    }

    // The scheduling itself, on lanes whose jobs wait at a gate: a caller with many jobs
    // queued cannot keep another's out, while others wait it holds half the threads at most, and
    // the last idle thread stays for a caller that comes with nothing in the lane.
    void lanesGiveEachCallerItsTurn() {
        GatedLanes lanes(4, 1);
        const auto read = WorkerLanes::Lane::Read;
        QHash<QString, std::shared_ptr<QSemaphore>> gates;
        const auto submit = [&](const QString &caller, const QString &name) {
            gates.insert(name, lanes.submit(read, caller, name));
        };

        // Alone, the flooder takes three of the four threads: the fourth stays for whoever
        // comes, and the app's first request starts at once.
        for (int i = 0; i < 6; ++i)
            submit(u"flooder"_s, u"F%1"_s.arg(i));
        QTRY_COMPARE(lanes.started().size(), 3);
        QStringList first = lanes.started();
        first.sort();
        QCOMPARE(first, (QStringList{u"F0"_s, u"F1"_s, u"F2"_s}));
        submit(u"app"_s, u"A0"_s);
        QCOMPARE(lanes.startedAs(4), u"A0"_s);
        submit(u"app"_s, u"A1"_s);
        submit(u"app"_s, u"A2"_s);

        // A thread comes free. It is the last idle one: neither the flooder's queue nor the
        // app's second request takes it, and a third caller's request starts at once.
        gates[u"F0"_s]->release();
        submit(u"desk"_s, u"D0"_s);
        QCOMPARE(lanes.startedAs(5), u"D0"_s);
        // The app's first and the desk's end: of the two threads free, the app, which holds
        // none, takes one before the three the flooder queued.
        gates[u"A0"_s]->release();
        gates[u"D0"_s]->release();
        QCOMPARE(lanes.startedAs(6), u"A1"_s);
        // The app's second ends. The flooder's turn came first, but it holds half the threads
        // while the app waits: the app goes again.
        gates[u"A1"_s]->release();
        QCOMPARE(lanes.startedAs(7), u"A2"_s);
        // Nobody else waits: the flooder takes its turns again, up to three threads...
        gates[u"A2"_s]->release();
        QCOMPARE(lanes.startedAs(8), u"F3"_s);
        // ...and no more: the app's next request starts at once.
        submit(u"app"_s, u"A3"_s);
        QCOMPARE(lanes.startedAs(9), u"A3"_s);
        // One thread at a time, so that the order seen is the lanes' order, not the threads'.
        gates[u"F1"_s]->release();
        gates[u"A3"_s]->release();
        QCOMPARE(lanes.startedAs(10), u"F4"_s);
        gates[u"F2"_s]->release();
        QCOMPARE(lanes.startedAs(11), u"F5"_s);
    }

    // Several callers flood a lane, each with a queue of its own: between them they hold every
    // thread but the one kept for a caller that comes with nothing in the lane. The first flood
    // holds all but that one; each other comes with its first request alone and may take it, or
    // the next thread to come free, though a desk's single request that came after them goes
    // first. Once every one of them holds a thread and one of their jobs ended, the next
    // caller's request starts at once.
    void aThreadStaysWhateverTheCallersHoldingTheRest_data() {
        QTest::addColumn<int>("callers");
        QTest::addColumn<int>("threads");
        QTest::newRow("two callers, four threads") << 2 << 4;
        QTest::newRow("four callers, four threads") << 4 << 4;
        QTest::newRow("two callers, two threads") << 2 << 2;
        QTest::newRow("four callers, two threads") << 4 << 2;
    }
    void aThreadStaysWhateverTheCallersHoldingTheRest() {
        QFETCH(int, callers);
        QFETCH(int, threads);
        GatedLanes lanes(threads, 1);
        const auto read = WorkerLanes::Lane::Read;
        QHash<QString, std::shared_ptr<QSemaphore>> gates;
        const auto flood = [&](int caller) {
            for (int i = 0; i < 8; ++i) {
                const QString name = u"G%1.%2"_s.arg(caller).arg(i);
                gates.insert(name, lanes.submit(read, u"greedy %1"_s.arg(caller), name));
            }
        };
        flood(0);
        QTRY_COMPARE(lanes.started().size(), threads - 1);
        flood(1);
        QCOMPARE(lanes.startedAs(threads), u"G1.0"_s);
        for (int c = 2; c < callers; ++c)
            flood(c);
        gates.insert(u"D"_s, lanes.submit(read, u"desk"_s, u"D"_s));
        // Each thread that comes free goes to the first of the callers that hold none, the
        // desk's single request first, then the floods in the order they came.
        int started = threads;
        int released = 0;
        gates[lanes.started().at(released++)]->release();
        QCOMPARE(lanes.startedAs(++started), u"D"_s);
        for (int c = 2; c < callers; ++c) {
            gates[lanes.started().at(released++)]->release();
            QCOMPARE(lanes.startedAs(++started), u"G%1.0"_s.arg(c));
        }
        // One more ends: its thread stays for whoever comes next.
        gates[lanes.started().at(released)]->release();
        lanes.submit(read, u"next"_s, u"N"_s);
        QCOMPARE(lanes.startedAs(++started), u"N"_s);
    }

    // A caller whose jobs started while nobody else waited holds every thread of a lane but
    // one: the next caller's job starts at once. A lane of one thread cannot keep one back; there
    // the next caller goes before the rest of the first one's queue.
    void aThreadStaysForTheNextCaller_data() {
        QTest::addColumn<WorkerLanes::Lane>("lane");
        QTest::addColumn<int>("readThreads");
        QTest::addColumn<int>("slowThreads");
        QTest::addColumn<int>("heldAlone");
        QTest::newRow("reads, four threads") << WorkerLanes::Lane::Read << 4 << 2 << 3;
        QTest::newRow("reads, three threads") << WorkerLanes::Lane::Read << 3 << 2 << 2;
        QTest::newRow("password hashing, two threads") << WorkerLanes::Lane::Slow << 4 << 2 << 1;
        QTest::newRow("writes, one thread") << WorkerLanes::Lane::Write << 4 << 2 << 1;
    }
    void aThreadStaysForTheNextCaller() {
        QFETCH(WorkerLanes::Lane, lane);
        QFETCH(int, readThreads);
        QFETCH(int, slowThreads);
        QFETCH(int, heldAlone);
        GatedLanes lanes(readThreads, slowThreads);
        std::vector<std::shared_ptr<QSemaphore>> flood;
        for (int i = 0; i < heldAlone + 2; ++i)
            flood.push_back(lanes.submit(lane, u"flooder"_s, u"F%1"_s.arg(i)));
        QTRY_COMPARE(lanes.started().size(), heldAlone);
        lanes.submit(lane, u"next"_s, u"N"_s);
        if (lane == WorkerLanes::Lane::Write)
            flood.front()->release();
        QCOMPARE(lanes.startedAs(heldAlone + 1), u"N"_s);
    }

    // Many connections of one account run heavy queries back to back: another account's reads
    // go before the queries it queued, so that each waits behind the few running at most.
    void heavyQueriesLeaveOtherAccountsReads() {
        TwoGyms gyms;
        QString error;
        QVERIFY2(gyms.writeInventories(1500, error), qPrintable(error));
        LocalServicesFixture &services = gyms.services;

        // Each query reads and tests all 1,500 products, and answers none. Every connection has
        // its answer and asks again before the reads: the queue is full of the flood. A read
        // waits behind the queries running when it came (four threads at most) and those whose
        // answers were still on their way; never behind the flood's queue.
        constexpr int connections = 32;
        const QByteArray read =
            rawRequest("GET", services.documentUrl(u"gyms/%1/inventory/water"_s.arg(gymA)),
                       gyms.admin.idToken);
        otherCallerGoesBetween(
            services,
            rawRequest("POST", services.documentUrl(u"gyms/"_s + rivalGym, u"runQuery"_s),
                       gyms.rival.idToken, everyProductTestedNoneAnswered()),
            {.connections = connections, .rounds = 400, .answersBefore = 2 * connections},
            QList<QByteArray>(7, read), 10);
    }

    // Heavy queries of one account, or of several each with connections of its own, started
    // while nobody else asked anything and keep coming: a read thread stays free, so that another
    // account's read starts at once instead of behind one of them. Most of its reads are answered
    // before any query of the flood ends; were every thread the flood's, each would wait for one.
    void aFloodThatStartedAloneLeavesAReadThread_data() {
        QTest::addColumn<int>("callers");
        QTest::newRow("one account") << 1;
        QTest::newRow("two accounts") << 2;
        QTest::newRow("four accounts") << 4;
    }
    void aFloodThatStartedAloneLeavesAReadThread() {
        QFETCH(int, callers);
        TwoGyms gyms;
        QString error;
        // Queries of 15,000 documents, that hold their threads long beside a read.
        QVERIFY2(gyms.writeInventories(15000, error), qPrintable(error));
        LocalServicesFixture &services = gyms.services;
        QList<QByteArray> queries;
        for (int c = 0; c < callers; ++c) {
            const QString token =
                c == 0 ? gyms.rival.idToken
                       : services.createAdmin(u"rival%1@example.com"_s.arg(c), {rivalGym}).idToken;
            queries.append(rawRequest("POST",
                                      services.documentUrl(u"gyms/"_s + rivalGym, u"runQuery"_s),
                                      token, everyProductTestedNoneAnswered()));
        }

        constexpr int connections = 8;
        constexpr int reads = 20;
        Flood flood(services.baseUrl(), connections, queries, 100000);
        Probe app(services.baseUrl(), flood);
        QTRY_VERIFY(flood.allConnected() && app.isConnected());
        QVERIFY(flood.start());
        QTRY_VERIFY_WITH_TIMEOUT(flood.answered() >= 2 * connections, 60000);

        const QByteArray read =
            rawRequest("GET", services.documentUrl(u"gyms/%1/inventory/water"_s.arg(gymA)),
                       gyms.admin.idToken);
        QList<int> overtaken;
        for (int i = 0; i < reads; ++i) {
            app.send(read);
            QTRY_VERIFY_WITH_TIMEOUT(app.status() != 0, 60000);
            QCOMPARE(app.status(), 200);
            overtaken.append(app.overtaken());
        }
        flood.stop();
        QStringList seen;
        for (const int each : overtaken)
            seen.append(QString::number(each));
        QVERIFY2(overtaken.count(0) * 2 >= reads,
                 qPrintable(u"the flood's answers before each read's: "_s + seen.join(u", "_s)));
        QCOMPARE(flood.answeredWith(200), flood.answered());
    }

    // Many connections sign in to one account with its right password, back to back. A desk
    // signing in to another account goes before the sign-ins they queued (its e-mail waits for
    // no other's), and the flood's sign-ins beyond the few that one e-mail may have held are
    // refused at once with the hosted service's throttling answer.
    void signInsOfOneEmailLeaveTheOthers() {
        // A real hashing cost: each sign-in holds its thread a while.
        LocalServicesFixture services({.useDemoSeed = false, .passwordHashIterations = 100000});
        const auto flooder = services.createUser(u"flood@example.com"_s, u"flood-password"_s);
        const auto desk = services.createUser(u"desk@example.com"_s, u"desk-password"_s);
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));

        constexpr int connections = 40;
        Flood flood(services.baseUrl(), connections,
                    signInRequest(services, flooder.email, flooder.password), 100000);
        // The desk's sign-ins are measured against the flood's sign-ins that went through.
        Probe app(services.baseUrl(), flood, 200);
        QTRY_VERIFY(flood.allConnected() && app.isConnected());
        QVERIFY(flood.start());
        QTRY_VERIFY_WITH_TIMEOUT(flood.answeredWith(200) >= 3, 60000);

        for (int i = 0; i < 2; ++i) {
            app.send(signInRequest(services, desk.email, desk.password));
            QTRY_VERIFY_WITH_TIMEOUT(app.status() != 0, 60000);
            QCOMPARE(app.status(), 200);
            // The flood's sign-ins go one at a time beside the desk's: the one under way when it
            // came and the few that follow while it is checked. Behind the sign-ins its e-mail
            // may hold it would wait for seven or more; behind the whole flood, for almost all.
            QVERIFY2(app.overtaken() <= 5,
                     qPrintable(
                         u"sign-in %1 waited for %2 of the flood's"_s.arg(i).arg(app.overtaken())));
        }
        flood.stop();
        QCOMPARE(flood.answeredWith(200) + flood.answeredWith(400), flood.answered());
        QVERIFY(flood.answeredWith(400) > 0);
        QCOMPARE(flood.refusals().keys(), QStringList{u"TOO_MANY_ATTEMPTS_TRY_LATER"_s});
    }

    // The sign-ins of one e-mail wait one behind the other, however its letters are written (as
    // accounts are matched), eight at most with the one under way: the others are refused at
    // once. Another e-mail's sign-in beside them is neither refused nor queued behind them.
    void waitingSignInsOfOneEmailAreBounded() {
        // Each sign-in takes a while, so that all come before the first is answered.
        LocalServicesFixture services({.useDemoSeed = false, .passwordHashIterations = 200000});
        const auto desk = services.createUser(u"desk@example.com"_s, u"desk-password"_s);
        const auto other = services.createUser(u"other@example.com"_s, u"other-password"_s);
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));

        constexpr int sent = 13; // one under way, seven waiting, five refused
        QList<int> statuses;
        QStringList refusals;
        std::vector<std::unique_ptr<FloodConnection>> desks;
        for (int i = 0; i < sent; ++i) {
            desks.push_back(std::make_unique<FloodConnection>(
                services.baseUrl(), [&](int status, const QByteArray &answer) {
                    statuses.append(status);
                    if (status != 200)
                        refusals.append(errorMessageOf(answer));
                }));
        }
        int otherStatus = 0;
        int desksBeforeOther = -1;
        FloodConnection otherDesk(services.baseUrl(), [&](int status, const QByteArray &) {
            otherStatus = status;
            desksBeforeOther = int(statuses.count(200));
        });
        QTRY_VERIFY(otherDesk.isConnected() &&
                    std::all_of(desks.begin(), desks.end(),
                                [](const auto &each) { return each->isConnected(); }));
        for (int i = 0; i < sent; ++i) {
            desks[size_t(i)]->send(signInRequest(
                services, i % 2 == 0 ? desk.email : u"DESK@Example.COM"_s, desk.password));
        }
        otherDesk.send(signInRequest(services, other.email, other.password));

        QTRY_VERIFY_WITH_TIMEOUT(statuses.size() == sent && otherStatus != 0, 60000);
        QCOMPARE(otherStatus, 200);
        QCOMPARE(statuses.count(200), 8);
        QCOMPARE(statuses.count(400), 5);
        QCOMPARE(refusals, QStringList(5, u"TOO_MANY_ATTEMPTS_TRY_LATER"_s));
        // The other e-mail's sign-in started at once: the one under way when it came, and one
        // more, at most, were answered before it.
        QVERIFY2(desksBeforeOther <= 2, qPrintable(QString::number(desksBeforeOther)));
    }

    // One gym's administrator commits big batches to its own inventory over many connections:
    // the other gym's inventory writes go between two of its commits, never behind its queue.
    void bigCommitsLeaveOtherGymsWrites() {
        TwoGyms gyms;
        QVERIFY2(gyms.writeGyms(), qPrintable(gyms.services.errorString()));
        LocalServicesFixture &services = gyms.services;

        QList<QByteArray> writes;
        for (int i = 0; i < 3; ++i)
            writes.append(waterUpdate(services, gyms.admin.idToken, i));
        // A write waits for the commit running when it came, and at most one more whose answer
        // was on its way.
        constexpr int connections = 10;
        otherCallerGoesBetween(
            services,
            rawRequest("POST", services.documentUrl({}, u"commit"_s), gyms.rival.idToken,
                       numberedCommit(services.documentName(u"gyms/%1/inventory/p"_s.arg(rivalGym)),
                                      200, 20)),
            {.connections = connections, .rounds = 100, .answersBefore = connections}, writes, 2);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(services.plainDocument(u"gyms/%1/inventory/water"_s.arg(gymA))
                     ->value("quantity"_L1)
                     .toInteger(),
                 2);
    }
};

QTEST_GUILESS_MAIN(TestCallerShares)
#include "tst_caller_shares.moc"
