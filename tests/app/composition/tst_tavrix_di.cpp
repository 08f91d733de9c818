/*
 * Tests the wiring that TavrixDI::initDependencyInjection sets up. Services come from injector():
 * the lazy ones stay unbuilt until their first get, and each later get returns the same instance.
 * Controllers come from controllerRegistry(): some exist right after init, others only after the
 * first find. The dashboard controller reads state owned by the loading controller. Each test
 * makes a TemporaryHome before calling init, and cleanup resets the registries so that every test
 * starts from unbuilt services and uncreated controllers.
 */
#include <QTest>

#include "composition/tavrix_di.h"
#include "core/common_controllers/out_of_signal_controller.h"
#include "core/common_controllers/update_data_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/registries.h"
#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/notifications_plugin/notification_center.h"
#include "features/application/presentation/load_application_controller.h"
#include "features/dashboard/presentation/dashboard_controller.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

class TestTavrixDI : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The findBuilt null checks depend on this reset; a service built in an earlier test would
    // otherwise still be found.
    void cleanup() { resetRegistries(); }

    void sharedServicesAreSingleInstancesBuiltOnDemand() {
        TemporaryHome home;
        TavrixDI::instance().initDependencyInjection();

        // Lazy ones wait for their first lookup.
        QCOMPARE(injector().findBuilt<TavrixHttpClient>(), nullptr);
        QCOMPARE(injector().findBuilt<TransformDateController>(), nullptr);

        // The first get builds the client; the second must return the same reference and not build
        // a new one.
        TavrixHttpClient &client = injector().get<TavrixHttpClient>();
        QCOMPARE(&injector().get<TavrixHttpClient>(), &client);
        // A valid base URL shows the client came out of the injector already configured.
        QVERIFY(client.baseUrl().isValid());

        // The shared accessor resolves to the injector's instance, and its clock is the injector's
        // Clock, so the controller got that dependency from the injector and not from a private
        // copy.
        TransformDateController &dates = TransformDateController::shared();
        QCOMPARE(&dates, &injector().get<TransformDateController>());
        QCOMPARE(&dates.clock(), &injector().get<Clock>());

        AppLocalPreferences &preferences = injector().get<AppLocalPreferences>();
        QCOMPARE(&injector().get<AppLocalPreferences>(), &preferences);

        // The notifications go through the one backend client.
        QCOMPARE(injector().findBuilt<NotificationCenter>(), nullptr);
        // instance() must return the injector's object, which stays unbuilt until this lookup.
        QCOMPARE(&NotificationCenter::instance(), &injector().get<NotificationCenter>());
    }

    void controllersMadeAtStartAndOnFirstUse() {
        TemporaryHome home;
        TavrixDI::instance().initDependencyInjection();
        QVERIFY(controllerRegistry().isCreated<OutOfSignalController>());
        QVERIFY(controllerRegistry().isCreated<UserController>());
        // remove refuses this controller: it returns false and the instance stays created.
        QVERIFY(!controllerRegistry().remove<OutOfSignalController>());
        QVERIFY(controllerRegistry().isCreated<OutOfSignalController>());
        // Made on first use only.
        QVERIFY(controllerRegistry().isRegistered<UpdateDataController>());
        QVERIFY(!controllerRegistry().isCreated<UpdateDataController>());
        (void)controllerRegistry().find<UpdateDataController>();
        QVERIFY(controllerRegistry().isCreated<UpdateDataController>());
    }

    void dashboardReadsTheOfferOfTheLoadingController() {
        TemporaryHome home;
        TavrixDI::instance().initDependencyInjection();
        LoadApplicationState &loading =
            *controllerRegistry().find<LoadApplicationController>().state();
        auto &dashboard = controllerRegistry().find<DashboardController>();
        QVERIFY(!dashboard.isWindowsUpdate());

        // Start from the defaults and set only the update fields, so the test changes nothing else
        // about the config.
        ConfigFileModel config = ConfigFileModel::defaults();
        config.targetedVersion = u"2.0.0"_s;
        config.downloadUpdateUrl = u"https://example.com/setup.exe"_s;
        config.isWindowsTargeted = true;
        loading.setConfigFile(config);
        loading.setIsWindowsUpdate(true);
        // The dashboard reported false before the flag was set on the loading state and true
        // after, so it reads that state and keeps no copy of its own.
        QVERIFY(dashboard.isWindowsUpdate());
    }
};

QTEST_MAIN(TestTavrixDI)
#include "tst_tavrix_di.moc"
