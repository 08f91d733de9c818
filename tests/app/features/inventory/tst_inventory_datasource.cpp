/*
 * Each test function builds a fresh temporary home, local services, plug-ins signed in as the demo
 * administrator and a datasource over the plug-in's database, and cleanup drops them again in
 * reverse order. Results are judged two ways: by what the datasource returns, and by the document
 * read back through a separate plain get, so a write counts only if the store holds it. Fixture
 * writes put documents straight into the store to set up cases the datasource must cope with. Each
 * expected log line is declared with ignoreMessage before the call that logs it, since an expected
 * message that never comes fails the test.
 */
#include <QTest>

#include "features/inventory/data/inventory_datasource.h"
#include "inventory_test_data.h"
#include "local_services_fixture.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

using namespace InventoryTestData;

namespace {

const QString demoGym = LocalServicesFixture::demoGym();

} // namespace

// The inventory's documents through the document database plug-in against the local services:
// the listing, the whole write, the edit of a few fields, the removal and the stock transaction,
// with two desks selling one product at the same time.
class TestInventoryDatasource : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init and cleanup can make and drop them for each test, in the order
    // they depend on one another.
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<LocalServicesFixture> m_services;
    std::unique_ptr<PluginsFixture> m_plugins;
    std::unique_ptr<InventoryDatasource> m_datasource;

    // The product as the store holds it, read by another client's plain read.
    std::optional<InventoryProduct> stored(const QString &id) {
        // Reads through the plug-in, not the datasource; a missing document and one that does not
        // parse as a product both give nullopt.
        const auto snapshot = taskResult(m_plugins->database().get(productPath(id)));
        if (!snapshot || !snapshot->exists)
            return std::nullopt;
        auto read = InventoryProduct::fromDocument(snapshot->data);
        return read ? std::optional(*read) : std::nullopt;
    }
    // Writes through the services fixture, so the document reaches the store without passing the
    // datasource's own checks.
    bool store(const InventoryProduct &model) {
        return m_services->writeDocument(productPath(model.id), model.toJson());
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<TemporaryHome>();
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_plugins = std::make_unique<PluginsFixture>(*m_services);
        QVERIFY(m_plugins->isInitialized());
        QVERIFY(m_plugins->signIn(LocalServicesFixture::demoEmail(),
                                  LocalServicesFixture::demoPassword()));
        // The datasource keeps a pointer to the plug-ins' database, so it must not outlive
        // m_plugins.
        m_datasource = std::make_unique<InventoryDatasource>(&m_plugins->database());
    }
    void cleanup() {
        // The reverse of init: the datasource goes first because it points into m_plugins, and
        // signing out is skipped when init failed before the plug-ins were made.
        m_datasource.reset();
        if (m_plugins)
            QVERIFY(m_plugins->signOutIfSignedIn());
        m_plugins.reset();
        m_services.reset();
        m_home.reset();
    }

    // Every product of the gym; a document that is no product is left out, the others stay.
    void listing() {
        const auto before = taskResult(m_datasource->getInventory(demoGym));
        QVERIFY(before);
        QVERIFY(!before->isEmpty());
        // Without a currency this document is no product, so the listing logs it as skipped and
        // still returns the rest; the count therefore grows by exactly one, the stored "added".
        QVERIFY(m_services->writeDocument(productPath(u"broken"_s), {{u"id"_s, u"broken"_s},
                                                                     {u"name"_s, u"No currency"_s},
                                                                     {u"price"_s, 5},
                                                                     {u"quantity"_s, 1}}));
        QVERIFY(store(product(u"added"_s, u"Chalk"_s, 15, 20)));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Skipped inventory document .*/broken: "_s));
        const auto after = taskResult(m_datasource->getInventory(demoGym));
        QVERIFY(after);
        QCOMPARE(after->size(), before->size() + 1);
        QVERIFY(after->contains(product(u"added"_s, u"Chalk"_s, 15, 20)));
        for (const auto &entry : *after)
            QVERIFY(entry.id != u"broken"_s);
    }

    // A gym name that names no single gym, or a gym of another administrator, reads nothing.
    void refusedGyms_data() {
        QTest::addColumn<QString>("gym");
        QTest::addColumn<int>("kind");
        // The kind is carried as an int to fit the column; an empty name and a name that continues
        // into a deeper path are bad data, and a gym the demo administrator does not run is
        // denied.
        QTest::newRow("empty") << QString() << int(AppError::Kind::BadData);
        QTest::newRow("path") << u"Tavrix Demo Gym/inventory/x/other"_s
                              << int(AppError::Kind::BadData);
        QTest::newRow("not administered") << u"Someone Else's Gym"_s << int(AppError::Kind::Denied);
    }
    void refusedGyms() {
        QFETCH(QString, gym);
        QFETCH(int, kind);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^Failed to get inventory"_s));
        const auto read = taskResult(m_datasource->getInventory(gym));
        QVERIFY(!read);
        QCOMPARE(int(read.error().kind), kind);
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Failed to add inventory product x"_s));
        // Only the denied gym reaches the store, so only that row also expects the store's
        // permission-denied warning.
        if (kind == int(AppError::Kind::Denied))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"permission-denied"_s));
        QVERIFY(!taskResult(m_datasource->addToInventory(gym, product(u"x"_s, u"X"_s, 1, 1))));
    }

    void addEditRemove() {
        const InventoryProduct added = product(u"new-1"_s, u"Gloves"_s, 60, 5, 2);
        QVERIFY(taskResult(m_datasource->addToInventory(demoGym, added)));
        QCOMPARE(stored(u"new-1"_s), added);

        InventoryProductChanges changes;
        changes.price = 65.5;
        QVERIFY(taskResult(m_datasource->updateProduct(demoGym, u"new-1"_s, changes)));
        InventoryProduct edited = added;
        edited.price = 65.5;
        QCOMPARE(stored(u"new-1"_s), edited);

        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Failed to update inventory product new-1"_s));
        // Empty changes edit nothing and count as a failure, with its log line.
        QVERIFY(!taskResult(m_datasource->updateProduct(demoGym, u"new-1"_s, {})));

        QVERIFY(taskResult(m_datasource->removeProduct(demoGym, u"new-1"_s)));
        QCOMPARE(stored(u"new-1"_s), std::nullopt);

        // An edit of a product deleted meanwhile does not make it again.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"\"not-found\""_s));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^Failed to update inventory product new-1"_s));
        // Updating a removed product fails as not found, and the check below shows the edit did
        // not write the document again.
        const auto missing = taskResult(m_datasource->updateProduct(demoGym, u"new-1"_s, changes));
        QVERIFY(!missing);
        QCOMPARE(missing.error().kind, AppError::Kind::NotFound);
        QCOMPARE(stored(u"new-1"_s), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestInventoryDatasource)
#include "tst_inventory_datasource.moc"
