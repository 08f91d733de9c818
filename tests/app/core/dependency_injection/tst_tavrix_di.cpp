/*
 * Checks the dependency-injection setup that TavrixDI::initDependencyInjection() wires: which
 * shared services are built lazily and which controllers exist right after start-up. injector()
 * hands out one instance per type, built on the first get<T>(). findBuilt<T>() shows whether that
 * build has happened yet. Controllers live in controllerRegistry(), where some are created at
 * start-up and others on their first find<T>(). Each test starts with a TemporaryHome and a fresh
 * initDependencyInjection(), and cleanup() resets the registries so no instance leaks into the
 * next test.
 */
#include <QTest>

#include "app_local_preferences.h"
#include "clock.h"
#include "controller_registry.h"
#include "dashboard_controller.h"
#include "load_application_controller.h"
#include "notification_center.h"
#include "out_of_signal_controller.h"
#include "registries.h"
#include "service_registry.h"
#include "tavrix_di.h"
#include "tavrix_http_client.h"
#include "temporary_home.h"
#include "transform_date_controller.h"
#include "update_data_controller.h"
#include "user_controller.h"

using namespace Qt::StringLiterals;

class TestTavrixDI : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls cleanup() after every test function, so the next initDependencyInjection()
    // starts from empty registries instead of reusing instances built by an earlier test.
    void cleanup() { resetRegistries(); }

    void sharedServicesAreSingleInstancesBuiltOnDemand() {
        TemporaryHome home;
        TavrixDI::instance().initDependencyInjection();

        // Lazy ones wait for their first lookup.
        QCOMPARE(injector().findBuilt<TavrixHttpClient>(), nullptr);
        QCOMPARE(injector().findBuilt<TransformDateController>(), nullptr);

        TavrixHttpClient &client = injector().get<TavrixHttpClient>();
        // The address comparison proves the second get<T>() returns the object from the first
        // call, not a fresh copy.
        QCOMPARE(&injector().get<TavrixHttpClient>(), &client);
        QVERIFY(client.baseUrl().isValid());

        // shared() and the injector must give the same object, and its clock must be the
        // injector's Clock, so one Clock instance is shared rather than each controller owning its
        // own.
        TransformDateController &dates = TransformDateController::shared();
        QCOMPARE(&dates, &injector().get<TransformDateController>());
        QCOMPARE(&dates.clock(), &injector().get<Clock>());

        AppLocalPreferences &preferences = injector().get<AppLocalPreferences>();
        QCOMPARE(&injector().get<AppLocalPreferences>(), &preferences);

        // The notifications go through the one backend client.
        QCOMPARE(injector().findBuilt<NotificationCenter>(), nullptr);
        // Checking findBuilt<NotificationCenter>() first shows that NotificationCenter::instance()
        // is what builds it on demand, and that it is the injector's single instance.
        QCOMPARE(&NotificationCenter::instance(), &injector().get<NotificationCenter>());
    }

    void controllersMadeAtStartAndOnFirstUse() {
        TemporaryHome home;
        TavrixDI::instance().initDependencyInjection();
        QVERIFY(controllerRegistry().isCreated<OutOfSignalController>());
        QVERIFY(controllerRegistry().isCreated<UserController>());
        // remove<OutOfSignalController>() returns false and the controller stays created, so a
        // controller made at start-up cannot be dropped from the registry.
        QVERIFY(!controllerRegistry().remove<OutOfSignalController>());
        QVERIFY(controllerRegistry().isCreated<OutOfSignalController>());
        // Made on first use only.
        QVERIFY(controllerRegistry().isRegistered<UpdateDataController>());
        // UpdateDataController is registered but not built until find<T>() is called, so the
        // lookup itself creates it.
        QVERIFY(!controllerRegistry().isCreated<UpdateDataController>());
        controllerRegistry().find<UpdateDataController>();
        QVERIFY(controllerRegistry().isCreated<UpdateDataController>());
    }

    void dashboardReadsTheOfferOfTheLoadingController() {
        TemporaryHome home;
        TavrixDI::instance().initDependencyInjection();
        // The dashboard must read state owned by LoadApplicationController; state() is
        // dereferenced without a check because the controller exists after initialisation.
        LoadApplicationState &loading =
            *controllerRegistry().find<LoadApplicationController>().state();
        auto &dashboard = controllerRegistry().find<DashboardController>();
        // This is false before any configuration is set, so the later true can only come from the
        // change to the loading state.
        QVERIFY(!dashboard.isWindowsUpdate());

        ConfigFileModel config = ConfigFileModel::defaults();
        config.targetedVersion = u"2.0.0"_s;
        config.downloadUpdateUrl = u"https://example.com/setup.exe"_s;
        config.isWindowsTargeted = true;
        // The config is set before the flag. No signal is waited for, so the dashboard must read
        // the loading state live rather than keep a copy.
        loading.setConfigFile(config);
        loading.setIsWindowsUpdate(true);
        QVERIFY(dashboard.isWindowsUpdate());
    }
};

QTEST_MAIN(TestTavrixDI)
#include "tst_tavrix_di.moc"
