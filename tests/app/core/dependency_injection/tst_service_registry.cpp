/*
 * Tests the service registry's three kinds of entry: a singleton handed in ready-made, a lazy
 * singleton built at its first get, and a factory that builds a new object on each create. Types
 * based on Recorder append their label to a shared log when destroyed, so tests can see when and
 * in which order the registry deletes what it owns. Lazy builders may call get for their own
 * dependencies, and teardown follows the order in which objects were built rather than the order
 * of registration.
 */
#include <stdexcept>

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include "core/dependency_injection/service_registry.h"

using namespace Qt::StringLiterals;

namespace {

// Abstract, so a test can register an implementation under the interface type.
struct Repository {
    virtual ~Repository() = default;
    [[nodiscard]] virtual QString name() const = 0;
};

// Records its own destruction, so a test can see when and in which order instances go.
struct Recorder {
    QStringList *log;
    QString label;
    Recorder(QStringList *log, QString label)
        : log(log)
        , label(std::move(label)) {}
    ~Recorder() { log->append(label); }
};

struct Datasource : Recorder {
    using Recorder::Recorder;
};

// Keeps a reference to its datasource, so it must be destroyed before the datasource.
struct RepositoryImpl : Repository, Recorder {
    Datasource &datasource;
    RepositoryImpl(QStringList *log, Datasource &datasource)
        : Recorder(log, u"repository"_s)
        , datasource(datasource) {}
    [[nodiscard]] QString name() const override { return u"impl"_s; }
};

// A QObject, so the registry can hand it to deleteLater and QPointer can follow its deletion.
struct State : QObject {};

} // namespace

class TestServiceRegistry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The registries' own entries are checked below; release builds switch them off by default.
    void initTestCase() { QLoggingCategory::setFilterRules(u"tavrix.core.*=true"_s); }

    // findBuilt returns the instance only when one exists; a ready-made singleton counts as built
    // from the start.
    void singletonGivesTheRegisteredObject() {
        ServiceRegistry registry;
        auto owned = std::make_unique<State>();
        State *raw = owned.get();
        registry.registerSingleton<State>(std::move(owned));
        QVERIFY(registry.isRegistered<State>());
        QCOMPARE(&registry.get<State>(), raw);
        QCOMPARE(registry.findBuilt<State>(), raw);
    }

    void lazySingletonIsBuiltOnceAtFirstLookup() {
        QStringList log;
        ServiceRegistry registry;
        int builds = 0;
        // The counter shows the builder runs once, at the first get, and not at registration.
        registry.registerLazySingleton<Datasource>([&] {
            ++builds;
            return std::make_unique<Datasource>(&log, u"datasource"_s);
        });
        QVERIFY(registry.isRegistered<Datasource>());
        QCOMPARE(builds, 0);
        QCOMPARE(registry.findBuilt<Datasource>(), nullptr);

        Datasource &first = registry.get<Datasource>();
        Datasource &second = registry.get<Datasource>();
        QCOMPARE(builds, 1);
        QCOMPARE(&first, &second);
        QCOMPARE(registry.findBuilt<Datasource>(), &first);
    }

    // Each create gives the caller a new object it owns, and runs the builder again.
    void factoryGivesANewObjectEveryTime() {
        ServiceRegistry registry;
        int builds = 0;
        registry.registerFactory<State>([&] {
            ++builds;
            return std::make_unique<State>();
        });
        std::unique_ptr<State> first = registry.create<State>();
        std::unique_ptr<State> second = registry.create<State>();
        QVERIFY(first != nullptr);
        QVERIFY(second != nullptr);
        QVERIFY(first.get() != second.get());
        QCOMPARE(builds, 2);
    }

    // Lookup by the interface type returns the implementation, whose builder fetched the
    // datasource through the same registry.
    void abstractTypeIsServedByItsImplementation() {
        QStringList log;
        ServiceRegistry registry;
        registry.registerLazySingleton<Datasource>(
            [&] { return std::make_unique<Datasource>(&log, u"datasource"_s); });
        registry.registerLazySingleton<Repository>(
            [&] { return std::make_unique<RepositoryImpl>(&log, registry.get<Datasource>()); });

        Repository &repository = registry.get<Repository>();
        QCOMPARE(repository.name(), u"impl"_s);
        auto *impl = dynamic_cast<RepositoryImpl *>(&repository);
        QVERIFY(impl != nullptr);
        QCOMPARE(&impl->datasource, &registry.get<Datasource>());
    }

    void resetDestroysNewestFirst() {
        QStringList log;
        {
            ServiceRegistry registry;
            registry.registerLazySingleton<Datasource>(
                [&] { return std::make_unique<Datasource>(&log, u"datasource"_s); });
            registry.registerLazySingleton<Repository>(
                [&] { return std::make_unique<RepositoryImpl>(&log, registry.get<Datasource>()); });
            // Registered last but built first: the order of building decides.
            (void)registry.get<Repository>();
            // Nothing is destroyed while the registry lives.
            QVERIFY(log.isEmpty());
        }
        // The repository's builder fetched the datasource inside its own build, so the datasource
        // finished first and is destroyed last.
        QCOMPARE(log, (QStringList{u"repository"_s, u"datasource"_s}));
    }

    void unregisterDestroysAndAllowsANewEntry() {
        QStringList log;
        ServiceRegistry registry;
        registry.registerLazySingleton<Datasource>(
            [&] { return std::make_unique<Datasource>(&log, u"first"_s); });
        (void)registry.get<Datasource>();

        registry.unregister<Datasource>();
        QVERIFY(!registry.isRegistered<Datasource>());
        // A non-QObject entry is destroyed at once on unregister, before the call returns.
        QCOMPARE(log, QStringList{u"first"_s});

        registry.registerLazySingleton<Datasource>(
            [&] { return std::make_unique<Datasource>(&log, u"second"_s); });
        QCOMPARE(registry.get<Datasource>().label, u"second"_s);
        registry.unregister<Datasource>();
        QCOMPARE(log, (QStringList{u"first"_s, u"second"_s}));

        // Unregistering what is not there changes nothing.
        registry.unregister<Datasource>();
        QVERIFY(!registry.isRegistered<Datasource>());
    }

    // A QObject entry is removed from the registry at once but deleted only on a later event-loop
    // turn.
    void unregisteredQObjectIsDeletedLater() {
        ServiceRegistry registry;
        registry.registerSingleton<State>(std::make_unique<State>());
        QPointer<State> state = &registry.get<State>();
        registry.unregister<State>();
        QVERIFY(!registry.isRegistered<State>());
        QVERIFY(state != nullptr);
        QTRY_VERIFY(state == nullptr);
    }

    // A builder that throws lets the exception reach the caller and leaves nothing built, so a
    // later get runs the builder again.
    void builderThatThrowsCanBeTriedAgain() {
        ServiceRegistry registry;
        bool shouldFail = true;
        registry.registerLazySingleton<State>([&] {
            if (shouldFail)
                throw std::runtime_error("store not ready");
            return std::make_unique<State>();
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, (void)registry.get<State>());
        QCOMPARE(registry.findBuilt<State>(), nullptr);
        shouldFail = false;
        State &state = registry.get<State>();
        QCOMPARE(registry.findBuilt<State>(), &state);
    }

    // Registering the same type again destroys the old instance at once and logs a warning.
    void registeringTwiceReplacesWithAWarning() {
        QStringList log;
        ServiceRegistry registry;
        registry.registerSingleton<Datasource>(std::make_unique<Datasource>(&log, u"old"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"replacing the registration"_s));
        registry.registerSingleton<Datasource>(std::make_unique<Datasource>(&log, u"new"_s));
        QCOMPARE(log, QStringList{u"old"_s});
        QCOMPARE(registry.get<Datasource>().label, u"new"_s);
    }
};

QTEST_MAIN(TestServiceRegistry)
#include "tst_service_registry.moc"
