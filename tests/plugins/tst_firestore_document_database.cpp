/*
 * Tests the document database plug-in over HTTP against one set of local services shared by every
 * test function. initTestCase creates the services, one gym, one admin and two clients signed in
 * as that admin; m_client does most of the work, while m_otherClient makes concurrent writes that
 * a transaction or listener on m_client must notice. All documents live under root, and because
 * the data persists from one test function to the next, each test uses its own document ids or
 * removes its documents first. The calls run as tasks, and taskResult gives their Outcome to the
 * test, so success, error codes and stored values can be checked one after another.
 */
#include <QtTest>

#include <limits>

#include "local_services_fixture.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace tavrix::platform;
using tavrix::plugins::FirestoreDocumentDatabase;

namespace {
// The gym the admin is granted, so reads and writes under it are allowed.
const QString gym = u"Plugin Gym"_s;
// A collection path of three segments; each test's documents sit directly under it or in
// subcollections of it.
const QString root = u"gyms/Plugin Gym/product_sales_statistics"_s;

QString docPath(const QString &id) {
    return root + u'/' + id;
}
} // namespace

/// The document database plug-in against the local services over real HTTP.
class TestFirestoreDocumentDatabase : public QObject {
    Q_OBJECT

private:
    // A plain member declared first: it exists before the services are made and is destroyed after
    // every pointer below it.
    TemporaryHome m_home;
    std::unique_ptr<LocalServicesFixture> m_services;
    // Both clients sign in as the same admin; the second stands in for another desk writing at the
    // same time.
    std::unique_ptr<PluginsFixture> m_client;
    std::unique_ptr<PluginsFixture> m_otherClient;
    LocalServicesFixture::User m_admin;

    FirestoreDocumentDatabase &db() { return m_client->database(); }
    FirestoreDocumentDatabase &otherDb() { return m_otherClient->database(); }

    // On failure it logs the code and message and returns an empty snapshot, so the caller's own
    // comparison is what fails.
    DocumentSnapshot read(const QString &path) {
        const auto snapshot = taskResult(db().get(path));
        if (!snapshot) {
            qWarning() << "read failed" << snapshot.error().code << snapshot.error().message;
            return {};
        }
        return snapshot.value();
    }

private Q_SLOTS:
    // Runs once for the whole class, so everything made here, including both sign-ins, is shared
    // by all test functions.
    void initTestCase() {
        LocalServicesFixture::Options options;
        options.useDemoSeed = false;
        m_services = std::make_unique<LocalServicesFixture>(options);
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        QVERIFY(m_services->writeDocument(u"gyms/"_s + gym, {{u"name"_s, gym}}));
        m_admin = m_services->createAdmin(u"plugins@example.com"_s, {gym});
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));

        m_client = std::make_unique<PluginsFixture>(*m_services);
        m_otherClient = std::make_unique<PluginsFixture>(*m_services);
        QVERIFY(m_client->signIn(m_admin.email, m_admin.password));
        QVERIFY(m_otherClient->signIn(m_admin.email, m_admin.password));
    }

    // Clients are released before the services they talk to.
    void cleanupTestCase() {
        m_client.reset();
        m_otherClient.reset();
        m_services.reset();
    }

    // Rows cover the integer limits, NaN, infinity, a timestamp with microsecond precision and one
    // before 1970, non-ASCII text, bytes and nesting. The timestamp pairs are seconds and
    // nanoseconds: 123456000 ns is 123456 µs, and -86400 s is one day before the epoch. The key
    // with spaces and dots is a single map key, not a field path.
    void valuesRoundTrip_data() {
        QTest::addColumn<DocumentValue>("value");
        QTest::newRow("null") << DocumentValue(nullptr);
        QTest::newRow("true") << DocumentValue(true);
        QTest::newRow("largest integer") << DocumentValue(std::numeric_limits<qint64>::max());
        QTest::newRow("smallest integer") << DocumentValue(std::numeric_limits<qint64>::min());
        QTest::newRow("integral double") << DocumentValue(3.0);
        QTest::newRow("double") << DocumentValue(-0.1);
        QTest::newRow("not a number") << DocumentValue(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("infinity") << DocumentValue(std::numeric_limits<double>::infinity());
        QTest::newRow("timestamp with microseconds")
            << DocumentValue(Timestamp{1741338000, 123456000});
        QTest::newRow("timestamp before 1970") << DocumentValue(Timestamp{-86400, 500000000});
        QTest::newRow("text") << DocumentValue(u"Sală de fitness – „Nord” 💪"_s);
        QTest::newRow("empty text") << DocumentValue(QString());
        // The explicit length keeps the leading zero byte, which a plain C-string constructor
        // would stop at.
        QTest::newRow("bytes") << DocumentValue(QByteArray("\x00\xff\x10 raw", 8));
        QTest::newRow("reference") << DocumentValue(
            DocumentReferenceValue{u"gyms/Plugin Gym/product_sales_statistics/p1"_s});
        QTest::newRow("geo point") << DocumentValue(GeoPoint{46.77, 23.59});
        QTest::newRow("empty array") << DocumentValue(DocumentArray{});
        QTest::newRow("empty map") << DocumentValue(DocumentData{});
        QTest::newRow("nested") << DocumentValue(DocumentData{
            {u"plans"_s,
             DocumentArray{
                 DocumentData{{u"title"_s, u"Standard"_s}, {u"days"_s, 30}, {u"price"_s, 150.5}},
                 nullptr, u"x"_s}},
            {u"field with spaces.and dots"_s, DocumentData{{u"deep"_s, true}}}});
    }

    void valuesRoundTrip() {
        QFETCH(DocumentValue, value);
        const QString path = docPath(u"values"_s);
        // Every row overwrites the same document; "kept" checks that a second field is stored
        // beside the value under test.
        const auto written = taskResult(db().set(path, {{u"v"_s, value}, {u"kept"_s, 1}}));
        QVERIFY2(written.hasValue(),
                 qPrintable(written.hasValue() ? QString() : written.error().message));
        const DocumentSnapshot snapshot = read(path);
        QVERIFY(snapshot.exists);
        QCOMPARE(snapshot.data.value(u"v"_s), value);
        QCOMPARE(snapshot.data.value(u"kept"_s), DocumentValue(1));
        QVERIFY(snapshot.updateTime.has_value());
    }

    // A missing document is a successful read whose snapshot has exists false, an id equal to the
    // last path segment, and no data.
    void missingDocumentIsNotAFailure() {
        const auto snapshot = taskResult(db().get(docPath(u"never-written"_s)));
        QVERIFY(snapshot.hasValue());
        QVERIFY(!snapshot->exists);
        QCOMPARE(snapshot->id, u"never-written"_s);
        QVERIFY(snapshot->data.isEmpty());
    }

    void setReplacesAndMergeKeeps() {
        const QString path = docPath(u"merge"_s);
        QVERIFY(taskResult(db().set(path, {{u"a"_s, 1},
                                           {u"b"_s, 2},
                                           {u"m"_s, DocumentData{{u"x"_s, 1}, {u"y"_s, 2}}}}))
                    .hasValue());
        // Trace: a merge-set of b 20, m {y 22} and a delete marker for a turns {a 1, b 2, m {x 1,
        // y 2}} into {b 20, m {x 1, y 22}}; the nested map is merged too, so x survives.
        QVERIFY(taskResult(db().set(path,
                                    {{u"b"_s, 20},
                                     {u"m"_s, DocumentData{{u"y"_s, 22}}},
                                     {u"a"_s, DocumentValue::deleteField()}},
                                    {true}))
                    .hasValue());
        QCOMPARE(read(path).data,
                 (DocumentData{{u"b"_s, 20}, {u"m"_s, DocumentData{{u"x"_s, 1}, {u"y"_s, 22}}}}));

        // A merge of nothing must not empty the document.
        QVERIFY(taskResult(db().set(path, {}, {true})).hasValue());
        QCOMPARE(read(path).data.value(u"b"_s), DocumentValue(20));

        // Without merge, set replaces the whole document: only c is left.
        QVERIFY(taskResult(db().set(path, {{u"c"_s, 3}})).hasValue());
        QCOMPARE(read(path).data, (DocumentData{{u"c"_s, 3}}));

        // A delete marker outside a merge is refused before anything is sent.
        const auto refused = taskResult(db().set(path, {{u"c"_s, DocumentValue::deleteField()}}));
        QVERIFY(!refused.hasValue());
        QCOMPARE(refused.error().code, u"invalid-argument"_s);
        QCOMPARE(read(path).data, (DocumentData{{u"c"_s, 3}}));
    }

    void updateTouchesNamedPathsOnly() {
        const QString path = docPath(u"update"_s);
        QVERIFY(taskResult(db().set(path, {{u"stats"_s,
                                            DocumentData{{u"visits"_s, 1}, {u"other"_s, u"o"_s}}},
                                           {u"name"_s, u"n"_s}}))
                    .hasValue());
        // "stats.visits" is a path into the nested map and changes only visits; the backquoted
        // name is the single top-level field odd.key; name is deleted.
        QVERIFY(taskResult(db().update(path, {{u"stats.visits"_s, 5},
                                              {u"name"_s, DocumentValue::deleteField()},
                                              {u"`odd.key`"_s, true}}))
                    .hasValue());
        QCOMPARE(read(path).data,
                 (DocumentData{{u"stats"_s, DocumentData{{u"visits"_s, 5}, {u"other"_s, u"o"_s}}},
                               {u"odd.key"_s, true}}));

        // update on a missing document fails with not-found and does not create it.
        const auto missing = taskResult(db().update(docPath(u"no-such"_s), {{u"a"_s, 1}}));
        QVERIFY(!missing.hasValue());
        QCOMPARE(missing.error().code, u"not-found"_s);
        QVERIFY(!read(docPath(u"no-such"_s)).exists);
    }

    void removeAndAdd() {
        // add generates the id: 20 characters, directly under the collection it was given.
        const auto added = taskResult(db().add(root, {{u"title"_s, u"added"_s}}));
        QVERIFY(added.hasValue());
        QVERIFY(added->startsWith(root + u'/'));
        QCOMPARE(added->section(u'/', -1).size(), 20);
        QCOMPARE(read(*added).data.value(u"title"_s), DocumentValue(u"added"_s));

        QVERIFY(taskResult(db().remove(*added)).hasValue());
        QVERIFY(!read(*added).exists);
        // remove on a document that is already gone still succeeds.
        QVERIFY2(taskResult(db().remove(*added)).hasValue(), "removing twice is no failure");

        // Four segments name a document, not a collection, so add refuses the path.
        const auto notACollection = taskResult(db().add(docPath(u"x"_s), {}));
        QVERIFY(!notACollection.hasValue());
        QCOMPARE(notACollection.error().code, u"invalid-argument"_s);
    }

    void incrementsAndServerTimestamps() {
        const QString path = docPath(u"counters"_s);
        // Trace: the first merge-set finds no fields, so count becomes 1 and total 2.5; the second
        // makes them 2 and 5.0; the update adds -3, so count ends at -1. monthKey is an ordinary
        // value that stays the same.
        const DocumentData counters{{u"count"_s, DocumentValue::increment(qint64(1))},
                                    {u"total"_s, DocumentValue::increment(2.5)},
                                    {u"monthKey"_s, u"3_2025"_s},
                                    {u"changedAt"_s, DocumentValue::serverTimestamp()}};
        QVERIFY(taskResult(db().set(path, counters, {true})).hasValue());
        QVERIFY(taskResult(db().set(path, counters, {true})).hasValue());
        QVERIFY(taskResult(db().update(path, {{u"count"_s, DocumentValue::increment(qint64(-3))}}))
                    .hasValue());
        const DocumentSnapshot snapshot = read(path);
        QCOMPARE(snapshot.data.value(u"count"_s), DocumentValue(qint64(-1)));
        QCOMPARE(snapshot.data.value(u"total"_s), DocumentValue(5.0));
        QCOMPARE(snapshot.data.value(u"monthKey"_s), DocumentValue(u"3_2025"_s));
        const DocumentValue changedAt = snapshot.data.value(u"changedAt"_s);
        QCOMPARE(changedAt.kind(), DocumentValue::Kind::Timestamp);
        // The server sets changedAt; being within a minute of the test machine's clock shows it
        // holds the time of the write.
        const qint64 skew =
            changedAt.toTimestamp().toDateTime().secsTo(QDateTime::currentDateTimeUtc());
        QVERIFY2(std::abs(skew) < 60, "the server's time of the write");
    }

    void queriesFilterOrderAndLimit() {
        const QString collection = root + u"/q/statistics"_s;
        const QList<std::pair<QString, DocumentData>> rows{
            {u"e1"_s, {{u"time_in"_s, u"08:15"_s}, {u"n"_s, 1}, {u"kind"_s, u"a"_s}}},
            {u"e2"_s, {{u"time_in"_s, u"07:05"_s}, {u"n"_s, 2}, {u"kind"_s, u"b"_s}}},
            {u"e3"_s, {{u"time_in"_s, u"09:40"_s}, {u"n"_s, 3}, {u"kind"_s, u"a"_s}}},
            {u"e4"_s, {{u"n"_s, 4}, {u"kind"_s, u"a"_s}}}, // no time_in: left out when ordered
        };
        for (const auto &[id, data] : rows)
            QVERIFY(taskResult(db().set(collection + u'/' + id, data)).hasValue());
        auto ids = [](const Outcome<QuerySnapshot> &snapshot) {
            QStringList result;
            for (const auto &document : snapshot.value().documents)
                result.append(document.id);
            return result;
        };

        // The query is collection, filters, order (field, descending) and limit. Ascending by
        // time_in gives 07:05 e2, 08:15 e1, 09:40 e3; e4 has no time_in, so it is left out.
        const auto byTime = taskResult(db().query({collection, {}, {{u"time_in"_s, false}}, {}}));
        QVERIFY(byTime.hasValue());
        QCOMPARE(ids(byTime), QStringList({u"e2"_s, u"e1"_s, u"e3"_s}));
        QCOMPARE(byTime->documents.first().path, collection + u"/e2"_s);

        // Descending with limit 2 keeps the two latest times: e3, then e1.
        const auto newestTwo = taskResult(db().query({collection, {}, {{u"time_in"_s, true}}, 2}));
        QCOMPARE(ids(newestTwo), QStringList({u"e3"_s, u"e1"_s}));

        // kind a with n at least 3 matches e3 and e4; e4 is returned here because it has n, the
        // field this query orders by.
        const auto filtered =
            taskResult(db().query({collection,
                                   {{u"kind"_s, FieldFilter::Operator::Equal, u"a"_s},
                                    {u"n"_s, FieldFilter::Operator::GreaterThanOrEqual, 3}},
                                   {{u"n"_s, false}},
                                   {}}));
        QVERIFY(filtered.hasValue());
        QCOMPARE(ids(filtered), QStringList({u"e3"_s, u"e4"_s}));

        const auto none = taskResult(
            db().query({collection, {{u"kind"_s, FieldFilter::Operator::Equal, u"z"_s}}, {}, {}}));
        QVERIFY(none.hasValue());
        QVERIFY(none->documents.isEmpty());
    }

    void refusedAccessIsAnError() {
        // A gym the admin is not granted is refused with permission-denied and HTTP status 403.
        const auto denied = taskResult(db().get(u"gyms/Someone Else's Gym"_s));
        QVERIFY(!denied.hasValue());
        QCOMPARE(denied.error().code, u"permission-denied"_s);
        QCOMPARE(denied.error().httpStatus, 403);

        // A path with ".." is refused as invalid-argument.
        const auto badPath = taskResult(db().get(u"gyms/../admins/x"_s));
        QVERIFY(!badPath.hasValue());
        QCOMPARE(badPath.error().code, u"invalid-argument"_s);
    }

    void transactionRetriesAfterConcurrentWrite() {
        const QString path = docPath(u"stock"_s);
        // Trace: run 1 reads 10, the other client writes 7, and run 1 queues 8; the commit is
        // refused because the read changed, so run 2 reads 7 and commits 5.
        QVERIFY(taskResult(db().set(path, {{u"quantity"_s, 10}})).hasValue());
        int runs = 0;
        auto *other = &otherDb();
        const auto result = taskResult(db().runTransaction(
            [&runs, path, other](Transaction &transaction) -> QCoro::Task<Outcome<void>> {
                ++runs;
                const auto snapshot = co_await transaction.get(path);
                if (!snapshot)
                    co_return snapshot.error();
                const qint64 quantity = snapshot->data.value(u"quantity"_s).toInteger();
                if (runs == 1) {
                    // Another desk sells 3 between this read and the commit.
                    // Named first: GCC 12 cannot take a braced list straight into co_await.
                    const DocumentData sale{{u"quantity"_s, quantity - 3}};
                    const auto sold = co_await other->set(path, sale);
                    if (!sold)
                        co_return sold.error();
                }
                // Only queued here; the write goes out with the commit.
                transaction.update(path, {{u"quantity"_s, quantity - 2}});
                co_return Outcome<void>{};
            }));
        QVERIFY2(result.hasValue(),
                 qPrintable(result.hasValue() ? QString() : result.error().message));
        QCOMPARE(runs, 2);
        QCOMPARE(read(path).data.value(u"quantity"_s), DocumentValue(qint64(5)));
    }

    void twoWritersLoseNoIncrement() {
        const QString path = docPath(u"contended"_s);
        QVERIFY(taskResult(db().set(path, {{u"n"_s, 0}})).hasValue());
        constexpr int perWriter = 6;
        int runs = 0;
        // One writer runs perWriter transactions in a row on the given database and returns how
        // many committed.
        auto writer = [&runs, path](FirestoreDocumentDatabase *database) -> QCoro::Task<int> {
            int committed = 0;
            // The body is named: GCC 12 destroys a temporary inside co_await twice.
            const DocumentDatabase::TransactionBody increment =
                [&runs, path](Transaction &transaction) -> QCoro::Task<Outcome<void>> {
                ++runs;
                const auto snapshot = co_await transaction.get(path);
                if (!snapshot)
                    co_return snapshot.error();
                transaction.set(path, {{u"n"_s, snapshot->data.value(u"n"_s).toInteger() + 1}});
                co_return Outcome<void>{};
            };
            for (int i = 0; i < perWriter; ++i) {
                const auto result = co_await database->runTransaction(increment);
                if (result)
                    ++committed;
                else
                    qWarning() << "transaction failed:" << result.error().message;
            }
            co_return committed;
        };
        // Two clients contending for one document can each be refused many times, so attempts are
        // raised to 20 and set back to 5 afterwards for the tests that follow.
        db().setMaxTransactionAttempts(20);
        otherDb().setMaxTransactionAttempts(20);
        // Both writers are started before the test waits on either, so their transactions overlap.
        auto first = writer(&db());
        auto second = writer(&otherDb());
        const int committedFirst = taskResult(std::move(first));
        const int committedSecond = taskResult(std::move(second));
        db().setMaxTransactionAttempts(5);
        otherDb().setMaxTransactionAttempts(5);
        // 12 commits in total and a counter of 12: no increment was lost; runs counts every body
        // run, including retried ones.
        QCOMPARE(committedFirst + committedSecond, 2 * perWriter);
        QCOMPARE(read(path).data.value(u"n"_s), DocumentValue(qint64(2 * perWriter)));
        qInfo() << "bodies run for" << 2 * perWriter << "commits:" << runs;
    }

    void transactionVerifiesWhatItOnlyRead_data() {
        // The sale reads the product's price and writes only the sale, so the product document is
        // never written. Trace: at price 100, one run gives a total of 200; a price changed to 150
        // during run 1, or a product created at 150, forces a second run and a total of 300; a
        // removed product makes run 2 see it missing and store null.
        QTest::addColumn<bool>("existsBefore");
        QTest::addColumn<QString>("otherClient");
        QTest::addColumn<int>("runs");
        QTest::addColumn<DocumentValue>("total");
        // The sale reads the product's price and writes only the sale.
        QTest::newRow("price unchanged") << true << u"nothing"_s << 1 << DocumentValue(qint64(200));
        QTest::newRow("price changed")
            << true << u"set price 150"_s << 2 << DocumentValue(qint64(300));
        QTest::newRow("product removed") << true << u"remove"_s << 2 << DocumentValue(nullptr);
        QTest::newRow("product created")
            << false << u"set price 150"_s << 2 << DocumentValue(qint64(300));
    }

    void transactionVerifiesWhatItOnlyRead() {
        QFETCH(bool, existsBefore);
        QFETCH(QString, otherClient);
        QFETCH(int, runs);
        QFETCH(DocumentValue, total);
        const QString product = docPath(u"priced-product"_s);
        const QString sale = docPath(u"sale-of-two"_s);
        // Rows share these ids and earlier rows leave documents behind; remove on a missing
        // document succeeds, so it is run either way.
        QVERIFY(taskResult(db().remove(product)).hasValue());
        QVERIFY(taskResult(db().remove(sale)).hasValue());
        if (existsBefore)
            QVERIFY(taskResult(db().set(product, {{u"price"_s, 100}})).hasValue());

        int ran = 0;
        auto *other = &otherDb();
        // Named: GCC 12 destroys a temporary inside co_await twice.
        const DocumentDatabase::TransactionBody sell =
            [&ran, product, sale, other,
             otherClient](Transaction &transaction) -> QCoro::Task<Outcome<void>> {
            ++ran;
            const auto snapshot = co_await transaction.get(product);
            if (!snapshot)
                co_return snapshot.error();
            // The other client changes the product only during the first run, so the retry reads a
            // stable value.
            if (ran == 1 && otherClient == u"set price 150"_s) {
                const DocumentData changed{{u"price"_s, 150}};
                const auto written = co_await other->set(product, changed);
                if (!written)
                    co_return written.error();
            } else if (ran == 1 && otherClient == u"remove"_s) {
                const auto removed = co_await other->remove(product);
                if (!removed)
                    co_return removed.error();
            }
            const DocumentValue price = snapshot->data.value(u"price"_s);
            // The total is twice the price, or null when the product does not exist.
            transaction.set(sale,
                            {{u"total"_s, snapshot->exists ? DocumentValue(price.toInteger() * 2)
                                                           : DocumentValue(nullptr)}});
            co_return Outcome<void>{};
        };
        const auto result = taskResult(db().runTransaction(sell));
        QVERIFY2(result.hasValue(),
                 qPrintable(result.hasValue() ? QString() : result.error().message));
        QCOMPARE(ran, runs);
        const DocumentSnapshot stored = read(sale);
        QVERIFY(stored.exists);
        QCOMPARE(stored.data.value(u"total"_s), total);
    }

    void transactionFailuresCommitNothing() {
        const QString path = docPath(u"untouched"_s);
        QVERIFY(taskResult(db().set(path, {{u"v"_s, 1}})).hasValue());
        // The body queues a set and then returns an error: the transaction fails with that error's
        // message unchanged, and v stays 1.
        const auto refused = taskResult(
            db().runTransaction([path](Transaction &transaction) -> QCoro::Task<Outcome<void>> {
                transaction.set(path, {{u"v"_s, 2}});
                co_return PlatformError{u"failed-precondition"_s,
                                        u"Inventory product x was not found"_s, 0};
            }));
        QVERIFY(!refused.hasValue());
        QCOMPARE(refused.error().message, u"Inventory product x was not found"_s);

        const QString missing = docPath(u"missing-product"_s);
        // The update of the missing document fails the commit with not-found, and the other update
        // in the same commit is not applied either, so v stays 1 and missing is not created.
        const auto notFound = taskResult(db().runTransaction(
            [path, missing](Transaction &transaction) -> QCoro::Task<Outcome<void>> {
                const auto snapshot = co_await transaction.get(missing);
                if (!snapshot)
                    co_return snapshot.error();
                transaction.update(path, {{u"v"_s, 3}});
                transaction.update(missing, {{u"quantity"_s, 0}});
                co_return Outcome<void>{};
            }));
        QVERIFY(!notFound.hasValue());
        QCOMPARE(notFound.error().code, u"not-found"_s);
        QCOMPARE(read(path).data.value(u"v"_s), DocumentValue(1));
        QVERIFY(!read(missing).exists);
    }

    void documentListenerSeesOtherClientUntilDestroyed() {
        const QString path = docPath(u"live"_s);
        QVERIFY(taskResult(db().set(path, {{u"state"_s, u"open"_s}})).hasValue());
        QList<Outcome<DocumentSnapshot>> seen;
        // The first snapshot comes from the listener starting, with no write needed.
        auto subscription = db().watchDocument(
            path, [&seen](const Outcome<DocumentSnapshot> &snapshot) { seen.append(snapshot); });
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY(seen.first().hasValue());
        QCOMPARE(seen.first()->data.value(u"state"_s), DocumentValue(u"open"_s));

        QVERIFY(taskResult(otherDb().set(path, {{u"state"_s, u"busy"_s}})).hasValue());
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen.last()->data.value(u"state"_s), DocumentValue(u"busy"_s));

        // Polls in between found nothing new and said nothing.
        QVERIFY(taskResult(otherDb().remove(path)).hasValue());
        // A removal arrives as a successful snapshot with exists false, not as an error.
        QTRY_COMPARE(seen.size(), 3);
        QVERIFY(seen.last().hasValue());
        QVERIFY(!seen.last()->exists);

        // After destruction nothing arrives, while a second listener proves the change was seen.
        subscription.reset();
        QList<Outcome<DocumentSnapshot>> witness;
        auto witnessSubscription = db().watchDocument(
            path, [&witness](const Outcome<DocumentSnapshot> &s) { witness.append(s); });
        QTRY_COMPARE(witness.size(), 1);
        QVERIFY(taskResult(otherDb().set(path, {{u"state"_s, u"closed"_s}})).hasValue());
        QTRY_COMPARE(witness.size(), 2);
        QCOMPARE(seen.size(), 3);
    }

    void queryListenerSeesAddedDocument() {
        const QString collection = root + u"/live/statistics"_s;
        QVERIFY(taskResult(db().set(collection + u"/a"_s, {{u"dateUpdated"_s, 1}})).hasValue());
        QList<QStringList> seen;
        // Ordered by dateUpdated descending, so once b (2) is added it comes before a (1).
        auto subscription = db().watchQuery({collection, {}, {{u"dateUpdated"_s, true}}, {}},
                                            [&seen](const Outcome<QuerySnapshot> &snapshot) {
                                                QStringList ids;
                                                // A failed snapshot is recorded as an empty id list,
                                                // so it still adds to the count.
                                                if (snapshot) {
                                                    for (const auto &document : snapshot->documents)
                                                        ids.append(document.id);
                                                }
                                                seen.append(ids);
                                            });
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen.first(), QStringList({u"a"_s}));
        QVERIFY(
            taskResult(otherDb().set(collection + u"/b"_s, {{u"dateUpdated"_s, 2}})).hasValue());
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen.last(), QStringList({u"b"_s, u"a"_s}));
    }

    void listenerDeliversErrorsAsValuesAndKeepsGoing() {
        QList<Outcome<DocumentSnapshot>> seen;
        // The admin is not granted this gym, so the listener's first event is the
        // permission-denied error, delivered to the callback as a value.
        auto subscription = db().watchDocument(
            u"gyms/Not Mine"_s, [&seen](const Outcome<DocumentSnapshot> &s) { seen.append(s); });
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY(!seen.first().hasValue());
        QCOMPARE(seen.first().error().code, u"permission-denied"_s);
    }
};

QTEST_GUILESS_MAIN(TestFirestoreDocumentDatabase)
#include "tst_firestore_document_database.moc"
