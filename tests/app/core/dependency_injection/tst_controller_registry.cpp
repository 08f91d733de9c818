/*
 * Tests the controller registry's lifecycle: a controller added with put or lazyPut gets onInit at
 * once, onReady on a later event-loop turn or frame, and onClose when removed or reset. The probe
 * controllers write each step into the test's log, so each test checks the exact order of steps.
 * init resets the service registry and registers a lazy singleton repository and a state factory,
 * which probeBuilder combines the way start-up wiring does. Removal hides a controller at once
 * while its deletion waits for a later turn, and several tests cover that gap.
 */
#include <stdexcept>

#include <QLoggingCategory>
#include <QPointer>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"

using namespace Qt::StringLiterals;

namespace {

// The counter lets a test tell a fresh state from the old one after a controller is rebuilt.
class ProbeState : public QObject {
    Q_OBJECT
public:
    int counter = 0;
};

class ProbeRepository {
public:
    virtual ~ProbeRepository() = default;
};

class ProbeRepositoryImpl : public ProbeRepository {};

// Writes each lifecycle step into a shared log, as "<name>.<step>".
class ProbeController : public Controller {
    Q_OBJECT
public:
    // The log is held by pointer and written to by onClose, so it must outlive the controller.
    ProbeController(QStringList *log, QString name, ProbeRepository &repository,
                    std::unique_ptr<ProbeState> state)
        : m_log(log)
        , m_name(std::move(name))
        , m_repository(&repository)
        , m_state(std::move(state)) {}

    void onInit() override { m_log->append(m_name + u".init"_s); }
    void onReady() override { m_log->append(m_name + u".ready"_s); }
    void onClose() override { m_log->append(m_name + u".close"_s); }

    [[nodiscard]] ProbeState *state() const { return m_state.get(); }
    [[nodiscard]] ProbeRepository *repository() const { return m_repository; }

private:
    QStringList *m_log;
    QString m_name;
    ProbeRepository *m_repository;
    std::unique_ptr<ProbeState> m_state;
};

class PeerController : public Controller {
    Q_OBJECT
public:
    // Takes the probe when it is built, so the probe is always created before the peer.
    PeerController(QStringList *log, ProbeController &probe)
        : m_log(log)
        , m_probe(&probe) {}
    void onInit() override { m_log->append(u"peer.init"_s); }
    [[nodiscard]] ProbeController *probe() const { return m_probe; }

private:
    QStringList *m_log;
    ProbeController *m_probe;
};

// onInit throws a standard exception and onReady a plain int, covering a failure with a message
// and one without.
class FailingController : public Controller {
    Q_OBJECT
public:
    void onInit() override { throw std::runtime_error("init broke"); }
    void onReady() override { throw 42; }
};

} // namespace

class TestControllerRegistry : public QObject {
    Q_OBJECT

private:
    // Kept as members so builders made by probeBuilder keep working for the whole test; init
    // clears both.
    QStringList m_log;
    ServiceRegistry m_services;

    // The way the start-up registration wires a controller: a shared repository from the
    // service registry and a state of its own from the state's factory.
    std::function<std::unique_ptr<ProbeController>()> probeBuilder(const QString &name) {
        // Each call builds a new controller: the repository is the same lazy singleton every time,
        // while create gives a new ProbeState.
        return [this, name] {
            return std::make_unique<ProbeController>(
                &m_log, name, m_services.get<ProbeRepository>(), m_services.create<ProbeState>());
        };
    }

private Q_SLOTS:
    // The registries' own entries are checked below; release builds switch them off by default.
    void initTestCase() { QLoggingCategory::setFilterRules(u"tavrix.core.*=true"_s); }

    // Resetting before registering keeps a repository built in an earlier test out of this one.
    void init() {
        m_log.clear();
        m_services.reset();
        m_services.registerLazySingleton<ProbeRepository>(
            [] { return std::make_unique<ProbeRepositoryImpl>(); });
        m_services.registerFactory<ProbeState>([] { return std::make_unique<ProbeState>(); });
    }

    // onInit runs inside put, while onReady waits for the event loop, which QTRY_COMPARE spins
    // while polling.
    void putRunsInitNowReadyLaterAndCloseOnRemoval() {
        ControllerRegistry registry;
        QSignalSpy removed(&registry, &ControllerRegistry::controllerRemoved);
        ProbeController &probe = registry.put(probeBuilder(u"probe"_s)());
        QCOMPARE(m_log, QStringList{u"probe.init"_s});
        QCOMPARE(&registry.find<ProbeController>(), &probe);
        QCOMPARE(registry.createdCount(), 1);

        QTRY_COMPARE(m_log, (QStringList{u"probe.init"_s, u"probe.ready"_s}));

        // QPointer follows the deferred deletion: removal hides the controller at once, but the
        // object itself goes on a later turn.
        QPointer<ProbeController> alive = &probe;
        QVERIFY(registry.remove<ProbeController>());
        QCOMPARE(m_log, (QStringList{u"probe.init"_s, u"probe.ready"_s, u"probe.close"_s}));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toString(), u"ProbeController"_s);
        // A plain put is gone for good once removed.
        QVERIFY(!registry.isRegistered<ProbeController>());
        QVERIFY(!registry.isCreated<ProbeController>());
        QCOMPARE(registry.createdCount(), 0);
        QTRY_VERIFY(alive == nullptr);
        // Nothing is left to remove, so a second call returns false.
        QVERIFY(!registry.remove<ProbeController>());
    }

    // lazyPut stores only the builder; nothing is built, initialised or logged until the first
    // find.
    void lazyControllerIsBuiltAtFirstLookup() {
        ControllerRegistry registry;
        int builds = 0;
        auto builder = probeBuilder(u"lazy"_s);
        registry.lazyPut<ProbeController>([&] {
            ++builds;
            return builder();
        });
        QVERIFY(registry.isRegistered<ProbeController>());
        QVERIFY(!registry.isCreated<ProbeController>());
        QCOMPARE(registry.findIfCreated<ProbeController>(), nullptr);
        QCOMPARE(builds, 0);
        QVERIFY(m_log.isEmpty());

        ProbeController &first = registry.find<ProbeController>();
        ProbeController &second = registry.find<ProbeController>();
        QCOMPARE(&first, &second);
        QCOMPARE(builds, 1);
        QCOMPARE(m_log, QStringList{u"lazy.init"_s});
        QTRY_COMPARE(m_log, (QStringList{u"lazy.init"_s, u"lazy.ready"_s}));
    }

    // Removing a lazy controller keeps its builder, so the next find builds it again with a new
    // state from the factory.
    void removedLazyControllerIsRebuiltWithAFreshState() {
        ControllerRegistry registry;
        registry.lazyPut<ProbeController>(probeBuilder(u"lazy"_s));

        ProbeController &first = registry.find<ProbeController>();
        first.state()->counter = 7;
        const QPointer<ProbeState> firstState = first.state();
        ProbeRepository *repository = first.repository();
        QPointer<ProbeController> old = &first;

        QVERIFY(registry.remove<ProbeController>());
        QVERIFY(registry.isRegistered<ProbeController>());
        QVERIFY(!registry.isCreated<ProbeController>());

        ProbeController &second = registry.find<ProbeController>();
        QCOMPARE(second.state()->counter, 0);
        QVERIFY(second.state() != firstState);
        // Repositories stay the same single instances for the whole run.
        QCOMPARE(second.repository(), repository);
        QTRY_VERIFY(old == nullptr);
        QCOMPARE(m_log.count(u"lazy.init"_s), 2);
        QCOMPARE(m_log.count(u"lazy.close"_s), 1);
    }

    // The Permanent lifetime makes remove refuse and return false while the instance stays live.
    void permanentControllerSurvivesRemoval() {
        ControllerRegistry registry;
        ProbeController &probe =
            registry.put(probeBuilder(u"kept"_s)(), ControllerRegistry::Lifetime::Permanent);
        QVERIFY(!registry.remove<ProbeController>());
        QVERIFY(registry.isCreated<ProbeController>());
        QCOMPARE(&registry.find<ProbeController>(), &probe);
        QVERIFY(!m_log.contains(u"kept.close"_s));

        // Only the end of the run closes it.
        registry.reset();
        QVERIFY(m_log.contains(u"kept.close"_s));
        QVERIFY(!registry.isRegistered<ProbeController>());
    }

    // Removing right after the first lookup, before the loop runs, drops the pending ready step;
    // two turns of the loop would let it run if it were still queued.
    void controllerRemovedBeforeItsFrameNeverGetsReady() {
        ControllerRegistry registry;
        registry.lazyPut<ProbeController>(probeBuilder(u"brief"_s));
        (void)registry.find<ProbeController>();
        QVERIFY(registry.remove<ProbeController>());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(m_log, (QStringList{u"brief.init"_s, u"brief.close"_s}));
    }

    // A builder may call find for another controller: the probe is built and initialised inside
    // the peer's builder, so its init comes first.
    void builderMayLookUpPeers() {
        ControllerRegistry registry;
        registry.lazyPut<ProbeController>(probeBuilder(u"probe"_s));
        registry.lazyPut<PeerController>([&] {
            return std::make_unique<PeerController>(&m_log, registry.find<ProbeController>());
        });
        PeerController &peer = registry.find<PeerController>();
        QCOMPARE(peer.probe(), registry.findIfCreated<ProbeController>());
        QCOMPARE(m_log, (QStringList{u"probe.init"_s, u"peer.init"_s}));
        QCOMPARE(registry.createdCount(), 2);
    }

    // reset tears down in reverse order of creation, and the peer was created after the probe.
    void resetClosesNewestFirst() {
        ControllerRegistry registry;
        registry.lazyPut<ProbeController>(probeBuilder(u"probe"_s));
        registry.lazyPut<PeerController>([&] {
            return std::make_unique<PeerController>(&m_log, registry.find<ProbeController>());
        });
        (void)registry.find<PeerController>();
        m_log.clear();
        registry.reset();
        // The peer has no close step of its own; the probe closes after it.
        QCOMPARE(m_log, QStringList{u"probe.close"_s});
        QCOMPARE(registry.createdCount(), 0);
    }

    // Lookup by class name only sees live instances and never runs a builder; an unknown name
    // gives null.
    void findsAliveControllersByClassNameWithoutBuilding() {
        ControllerRegistry registry;
        registry.lazyPut<ProbeController>(probeBuilder(u"named"_s));
        QCOMPARE(registry.findIfCreated(u"ProbeController"_s), nullptr);
        QVERIFY(!registry.isCreated<ProbeController>());
        Controller *found = &registry.find<ProbeController>();
        QCOMPARE(registry.findIfCreated(u"ProbeController"_s), found);
        QCOMPARE(registry.findIfCreated(u"NoSuchController"_s), nullptr);
        QVERIFY(registry.remove<ProbeController>());
        QCOMPARE(registry.findIfCreated(u"ProbeController"_s), nullptr);
    }

    // The deletion waits for a later turn of the event loop; a registry that goes before that
    // turn takes the removed controller with it rather than leaving it behind.
    void removedControllerGoesWithARegistryThatGoesFirst() {
        // QPointer clears itself when the controller is deleted, which shows whether the
        // registry's destruction took it.
        QPointer<Controller> removed;
        {
            ControllerRegistry registry;
            registry.lazyPut<ProbeController>(probeBuilder(u"removed"_s));
            removed = &registry.find<ProbeController>();
            QVERIFY(registry.remove<ProbeController>());
            QVERIFY(!removed.isNull());
        }
        QVERIFY(removed.isNull());
    }

    void removedControllerOutlivesWhatItsRemovalQueued() {
        ControllerRegistry registry;
        registry.lazyPut<ProbeController>(probeBuilder(u"announced"_s));
        QPointer<Controller> first(&registry.find<ProbeController>());
        // A queued call made by a listener of the removal runs while the old controller lives,
        // also when deferred deletes are sent first (as QTest's waits and nested loops do).
        bool wasAliveThen = false;
        connect(&registry, &ControllerRegistry::controllerRemoved, this, [&] {
            QMetaObject::invokeMethod(
                this, [&] { wasAliveThen = !first.isNull(); }, Qt::QueuedConnection);
        });
        QVERIFY(registry.remove<ProbeController>());
        // Delivering deferred deletes now must not delete the controller yet; it goes only on a
        // later turn, after the queued call has read it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first.isNull());
        QTRY_VERIFY(first.isNull());
        QVERIFY(wasAliveThen);
    }

    // Exceptions from onInit and onReady are caught and logged as critical messages naming the
    // step and the class; the controller stays registered.
    void failingStepsAreLoggedNotThrown() {
        ControllerRegistry registry;
        QTest::ignoreMessage(
            QtCriticalMsg, QRegularExpression(u"onInit of FailingController failed: init broke"_s));
        (void)registry.put(std::make_unique<FailingController>());
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"onReady of FailingController failed$"_s));
        QCoreApplication::processEvents();
        QVERIFY(registry.isCreated<FailingController>());
    }

    // A window is shown so that onReady can be tied to its rendering instead of a plain event-loop
    // turn.
    void readyFollowsTheFrameOfTheAttachedWindow() {
        QQuickWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ControllerRegistry registry;
        registry.setFrameWindow(&window);
        // The spy checks that at least one frame was rendered by the time onReady ran.
        QSignalSpy frames(&window, &QQuickWindow::afterRendering);
        (void)registry.put(probeBuilder(u"framed"_s)());
        QTRY_COMPARE(m_log, (QStringList{u"framed.init"_s, u"framed.ready"_s}));
        QVERIFY(frames.count() >= 1);
    }
};

QTEST_MAIN(TestControllerRegistry)
#include "tst_controller_registry.moc"
