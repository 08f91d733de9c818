/*
 * Tests the offline warning controller against the real connectivity plug-in. The test feeds
 * reachability reports in through takeReport, as the system backend would, and watches the snack
 * bar for the persistent warning. init gives each test a fresh plug-in fixture, snack bar, toasts
 * and English texts, and cleanup tears them down in reverse before clearing the registries.
 * startController builds a controller, calls onReady and waits for watchStarted, because the watch
 * starts after the ready step rather than inside the constructor. The cases cover when a warning
 * is raised or dropped, its language, its own timer, closing the controller, and running with no
 * plug-in.
 */
#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "connectivity/network_connectivity.h"
#include "core/common_controllers/out_of_signal_controller.h"
#include "core/dependency_injection/registries.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/app_localizations_lookup.h"
#include "localization/app_localizations.h"
#include "localization/app_localizations_sets.h"
#include "plugins_fixture.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Reachability = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;

/// The offline warning driven through the real connectivity plug-in: the test plays the
/// system's reports into it, as the network information backend would.
class TestOutOfSignalController : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, across every test function.
    TemporaryHome m_home;
    std::unique_ptr<PluginsFixture> m_plugins;
    std::unique_ptr<CustomSnackBar> m_snackBar;
    std::unique_ptr<Toasts> m_toasts;

    // The fixture hands out the plug-in through its general interface, but takeReport exists only
    // on the concrete NetworkConnectivity, so a cast is needed. A reference dynamic_cast throws
    // std::bad_cast if the plug-in is of another type.
    tavrix::plugins::NetworkConnectivity &connectivity() {
        return dynamic_cast<tavrix::plugins::NetworkConnectivity &>(m_plugins->connectivity());
    }
    // Disconnected with an Unknown medium is the plain loss report, and Ethernet is the default
    // medium for a return. Both go through the same takeReport path that the backend's reports
    // take.
    void goOffline() { connectivity().takeReport(Reachability::Disconnected, Medium::Unknown); }
    void goOnline(Medium medium = Medium::Ethernet) {
        connectivity().takeReport(Reachability::Online, medium);
    }

    // Returns null if watchStarted is not seen within two seconds, which is why every caller
    // QVERIFYs the pointer. The spy is attached before onReady, so a signal emitted during onReady
    // itself is counted; in that case the isEmpty check skips the wait.
    std::unique_ptr<OutOfSignalController> startController() {
        auto controller =
            std::make_unique<OutOfSignalController>(&m_plugins->connectivity(), *m_toasts);
        QSignalSpy started(controller.get(), &OutOfSignalController::watchStarted);
        controller->onReady();
        if (started.isEmpty() && !started.wait(2000))
            return nullptr;
        return controller;
    }

private Q_SLOTS:
    void initTestCase() {
        // The application writes its log only in development builds unless the logging rules
        // turn it on; the checks below that an event is logged hold for release builds too.
        QLoggingCategory::setFilterRules(u"tavrix.*=true"_s);
    }

    // The snack bar is initialized before Toasts is built on it. English texts are registered so
    // the warning's title and message can be compared with known strings.
    void init() {
        m_plugins = std::make_unique<PluginsFixture>(QUrl(u"http://127.0.0.1:1"_s));
        m_snackBar = std::make_unique<CustomSnackBar>(nullptr);
        m_snackBar->init();
        m_toasts = std::make_unique<Toasts>(injector(), *m_snackBar);
        auto english = lookupAppLocalizations(u"en"_s);
        QVERIFY(english.hasValue());
        injector().registerSingleton<AppLocalizations>(std::move(english).value());
    }

    // Toasts were built on the snack bar, so they are reset first. The registries are cleared
    // last, so the next init registers its texts into an empty registry.
    void cleanup() {
        m_toasts.reset();
        m_snackBar.reset();
        m_plugins.reset();
        resetRegistries();
    }

    // Being offline when the watch starts only records lastKnownOnline as false and shows nothing.
    // A warning appears only on a change from online to offline, and the single
    // persistentToastChanged shows it is raised once.
    void offlineAtStartShowsNothingUntilALaterLoss() {
        goOffline();
        auto controller = startController();
        QVERIFY(controller);
        QCOMPARE(controller->lastKnownOnline(), std::optional(false));
        QVERIFY(!m_snackBar->hasPersistentToast());

        goOnline();
        QCOMPARE(controller->lastKnownOnline(), std::optional(true));
        QVERIFY(!m_snackBar->hasPersistentToast());

        // The spy starts here, so it counts only what the loss below causes.
        QSignalSpy changes(m_snackBar.get(), &CustomSnackBar::persistentToastChanged);
        goOffline();
        QVERIFY(m_snackBar->hasPersistentToast());
        QCOMPARE(changes.size(), 1);
        const AppLocalizations &texts = injector().get<AppLocalizations>();
        QCOMPARE(m_snackBar->persistentToast().title, u"Warning"_s);
        QCOMPARE(m_snackBar->persistentToast().message, texts.outOfSignalMessage());
        QVERIFY(m_snackBar->persistentToast().message.startsWith(
            u"Seems like you're out of internet connection."_s));
        // The accent colour is compared as a raw ARGB value.
        QCOMPARE(m_snackBar->persistentToast().accentColor.rgba(), QRgb(0xFFFDD017));
    }

    // Replaces the English texts that init registered with Romanian ones before the controller
    // starts. The expected strings are read first, because the localization value is moved into
    // the registry afterwards.
    void warningIsInTheCurrentLanguage() {
        injector().unregister<AppLocalizations>();
        auto romanian = lookupAppLocalizations(u"ro"_s);
        QVERIFY(romanian.hasValue());
        const QString warning = romanian.value()->warning();
        const QString message = romanian.value()->outOfSignalMessage();
        injector().registerSingleton<AppLocalizations>(std::move(romanian).value());
        // Guards against a Romanian set that falls back to English, which would let the
        // comparisons below pass without testing anything.
        QVERIFY(warning != u"Warning"_s);

        goOnline();
        auto controller = startController();
        QVERIFY(controller);
        goOffline();
        QCOMPARE(m_snackBar->persistentToast().title, warning);
        QCOMPARE(m_snackBar->persistentToast().message, message);
    }

    // Reachability and medium are stored as int columns and cast back in the test. Local and
    // Unknown reachability are included, and both are expected to count as online, just like
    // Online on any medium.
    void anyLinkCountsAsOnline_data() {
        QTest::addColumn<int>("reachability");
        QTest::addColumn<int>("medium");
        QTest::newRow("wired") << int(Reachability::Online) << int(Medium::Ethernet);
        QTest::newRow("wireless") << int(Reachability::Online) << int(Medium::WiFi);
        QTest::newRow("mobile") << int(Reachability::Online) << int(Medium::Cellular);
        QTest::newRow("virtual, local network only")
            << int(Reachability::Local) << int(Medium::Unknown);
        QTest::newRow("other link, reachability unknown")
            << int(Reachability::Unknown) << int(Medium::Bluetooth);
    }

    void anyLinkCountsAsOnline() {
        QFETCH(int, reachability);
        QFETCH(int, medium);
        goOnline();
        auto controller = startController();
        QVERIFY(controller);
        goOffline();
        QVERIFY(m_snackBar->hasPersistentToast());
        QVERIFY(controller->isWarningUp());

        // Regaining any link takes the warning down at once.
        connectivity().takeReport(Reachability(reachability), Medium(medium));
        QVERIFY(!m_snackBar->hasPersistentToast());
        QVERIFY(!controller->isWarningUp());
        QCOMPARE(controller->lastKnownOnline(), std::optional(true));
    }

    // Online reports on other media while already online leave the snack bar untouched. Two
    // offline reports in a row, with different media, raise one warning. So the controller reacts
    // to the change between online and offline, not to each report.
    void changeBetweenLinksChangesNothing() {
        goOnline(Medium::WiFi);
        auto controller = startController();
        QVERIFY(controller);
        QSignalSpy changes(m_snackBar.get(), &CustomSnackBar::persistentToastChanged);
        goOnline(Medium::Ethernet);
        goOnline(Medium::Cellular);
        QCOMPARE(changes.size(), 0);

        // Offline twice in a row (from two kinds of report): one warning.
        goOffline();
        connectivity().takeReport(Reachability::Disconnected, Medium::WiFi);
        QCOMPARE(changes.size(), 1);
        QVERIFY(m_snackBar->hasPersistentToast());
    }

    // In this test the last argument of setTimes is the span a warning's timer runs before it
    // takes the warning down: 150 ms for the first warning and 1500 ms for the second.
    void eachWarningOwnsItsTimer() {
        goOnline();
        auto controller = startController();
        QVERIFY(controller);

        m_snackBar->setTimes(10ms, 10ms, 150ms);
        goOffline();
        QTimer firstTimerPassed;
        firstTimerPassed.setSingleShot(true);
        QSignalSpy passed(&firstTimerPassed, &QTimer::timeout);
        // Started just after the first warning appears. When it fires at 300 ms, the first
        // warning's 150 ms timer has already had its turn, while the second warning's 1500 ms
        // timer has not.
        firstTimerPassed.start(300ms);
        goOnline();
        QVERIFY(!m_snackBar->hasPersistentToast());

        // A new loss before the first warning's timer fires: that timer leaves the new one.
        m_snackBar->setTimes(10ms, 10ms, 1500ms);
        goOffline();
        // By now the first warning's timer has fired, yet the second warning must still be on
        // screen.
        QVERIFY(passed.wait(2000));
        QVERIFY(m_snackBar->hasPersistentToast());
        QVERIFY(controller->isWarningUp());

        // Its own timer takes it down while still offline; coming back then removes nothing,
        // and the next loss warns again.
        QTRY_VERIFY_WITH_TIMEOUT(!m_snackBar->hasPersistentToast(), 5000);
        // Attached only after the timer removed the warning, so the spy counts just the reactions
        // to the two reports below. The new warning on the second loss shows that the controller
        // no longer counted a warning as up once its timer took it down.
        QSignalSpy changes(m_snackBar.get(), &CustomSnackBar::persistentToastChanged);
        goOnline();
        QCOMPARE(changes.size(), 0);
        goOffline();
        QCOMPARE(changes.size(), 1);
        QVERIFY(m_snackBar->hasPersistentToast());
    }

    // After onClose, an online report no longer removes the warning, and once it is removed by
    // hand an offline report no longer raises one.
    void closedControllerNoLongerWatches() {
        goOnline();
        auto controller = startController();
        QVERIFY(controller);
        QVERIFY(controller->isWatching());
        goOffline();
        QVERIFY(m_snackBar->hasPersistentToast());

        controller->onClose();
        QVERIFY(!controller->isWatching());
        // The warning on screen stays; nothing follows the connection any more.
        goOnline();
        QVERIFY(m_snackBar->hasPersistentToast());
        m_snackBar->removePersistentToast();
        goOffline();
        QVERIFY(!m_snackBar->hasPersistentToast());
    }

    // onInit alone must not start the watch, even after pending events are processed. Only onReady
    // starts it, and watchStarted arrives later, hence QTRY_COMPARE.
    void theWatchStartsWithTheReadyStepNotBefore() {
        OutOfSignalController controller(&m_plugins->connectivity(), *m_toasts);
        QSignalSpy started(&controller, &OutOfSignalController::watchStarted);
        controller.onInit();
        QCoreApplication::processEvents();
        QVERIFY(!controller.isWatching());
        QCOMPARE(started.size(), 0);

        controller.onReady();
        QTRY_COMPARE(started.size(), 1);
        QVERIFY(controller.isWatching());
    }

    // onClose right after onReady cancels the start that onReady scheduled, so watchStarted never
    // arrives.
    void closedBeforeTheWatchBeganNeverWatches() {
        OutOfSignalController controller(&m_plugins->connectivity(), *m_toasts);
        QSignalSpy started(&controller, &OutOfSignalController::watchStarted);
        controller.onReady();
        controller.onClose();
        // A turn scheduled after the controller's has come: the controller's turn is over.
        bool isTurnOver = false;
        // A zero-delay single shot queued after both calls runs only after the controller's queued
        // work. Once it has run, the watch would already have started if it were going to.
        QTimer::singleShot(0, &controller, [&isTurnOver] { isTurnOver = true; });
        QTRY_VERIFY(isTurnOver);
        QCOMPARE(started.size(), 0);
        QVERIFY(!controller.isWatching());
    }

    // With a null plug-in the controller logs a critical line and still emits watchStarted. It
    // reports that it is not watching, has no known state and shows no warning. ignoreMessage must
    // come before the call that logs.
    void withoutPluginNothingIsWatched() {
        QTest::ignoreMessage(QtCriticalMsg,
                             "No connectivity plug-in: the connection is not watched");
        OutOfSignalController controller(nullptr, *m_toasts);
        QSignalSpy started(&controller, &OutOfSignalController::watchStarted);
        controller.onReady();
        QTRY_COMPARE(started.size(), 1);
        QVERIFY(!controller.isWatching());
        QCOMPARE(controller.lastKnownOnline(), std::nullopt);
        QVERIFY(!controller.isWarningUp());
        QVERIFY(!m_snackBar->hasPersistentToast());
    }
};

// Runs with a core application object only, without the GUI application type.
QTEST_GUILESS_MAIN(TestOutOfSignalController)
#include "tst_out_of_signal_controller.moc"
