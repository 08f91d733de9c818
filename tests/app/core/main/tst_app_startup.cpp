/*
 * These tests run the whole application entry point against a local services fixture in a
 * temporary home directory. init points the application's environment settings at the fixture, and
 * cleanup calls tavrix_app_exit before removing the fixture and home. The first test checks the
 * order of startup steps, the number of controllers created, the splash item and the steps run
 * after the first frame. The second test puts a file where the documents folder should be, so
 * startup stops at the local store. AppStartup::instance() and controllerRegistry() are used as
 * shared objects across the test.
 */
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "app_main.h"
#include "app_startup.h"
#include "authentication/firebase_auth_plugin.h"
#include "connectivity/connectivity_plus_plugin.h"
#include "controller_registry.h"
#include "document_database/cloud_firestore_plugin.h"
#include "file_storage/firebase_storage_plugin.h"
#include "hosted_core/firebase_core_plugin.h"
#include "load_application_controller.h"
#include "local_services_fixture.h"
#include "qml_test_engine.h"
#include "sharing/share_plus_plugin.h"
#include "tavrix/platform/service_settings.h"
#include "temporary_home.h"
#include "url_launcher/url_launcher_plugin.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

namespace {

// The plug-ins as the host registers them, not yet initialised: the application does that.
void registerPlugins(PluginRegistry &registry) {
    const std::pair<const char *, void (*)(PluginRegistrar &)> plugins[] = {
        {kCloudFirestorePluginRegistrationName, CloudFirestorePluginRegisterWithRegistrar},
        {kConnectivityPlusPluginRegistrationName, ConnectivityPlusPluginRegisterWithRegistrar},
        {kFirebaseAuthPluginRegistrationName, FirebaseAuthPluginRegisterWithRegistrar},
        {kFirebaseCorePluginRegistrationName, FirebaseCorePluginRegisterWithRegistrar},
        {kFirebaseStoragePluginRegistrationName, FirebaseStoragePluginRegisterWithRegistrar},
        {kSharePlusPluginRegistrationName, SharePlusPluginRegisterWithRegistrar},
        {kUrlLauncherPluginRegistrationName, UrlLauncherPluginRegisterWithRegistrar},
    };
    // Each plug-in gets a registrar under its registration name and registers itself; initialising
    // them is left to tavrix_app_main.
    for (const auto &[name, registerPlugin] : plugins) {
        PluginRegistrar registrar = registry.registrarForPlugin(QString::fromLatin1(name));
        registerPlugin(registrar);
    }
}

// The search is depth-first and returns the first visible item with the name. A matching item that
// is hidden is passed over, but its children are still searched.
QQuickItem *findItem(QQuickItem *item, const QString &name) {
    if (item->objectName() == name && item->isVisible())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *findItem(QQuickWindow *window, const QString &name) {
    return findItem(window->contentItem(), name);
}

} // namespace

class TestAppStartup : public QObject {
    Q_OBJECT

private:
    // Both fixtures are rebuilt in init and destroyed in cleanup, so each test starts with a fresh
    // home and fresh services.
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<LocalServicesFixture> m_services;

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<TemporaryHome>();
        LocalServicesFixture::Options options;
        options.remoteConfigToken = QString::fromLatin1(settings::local_defaults::kConfigFileToken);
        m_services = std::make_unique<LocalServicesFixture>(options);
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        qunsetenv(settings::kProjectId.environment);
        // The project id is cleared and the local services URL is set to the fixture's address, so
        // the application talks to the fixture.
        qputenv(settings::kLocalServicesUrl.environment, m_services->baseUrl().toEncoded());
    }

    void cleanup() {
        // This runs first, so the application shuts down while its services and home still exist.
        tavrix_app_exit();
        qunsetenv(settings::kLocalServicesUrl.environment);
        m_services.reset();
        m_home.reset();
    }

    void startsInOrderAndShowsTheSplash() {
        PluginRegistry plugins;
        registerPlugins(plugins);

        QStringList afterFirstFrame;
        // The lambdas capture locals by reference, so both connections use scope as their context
        // and are dropped when the test returns.
        QObject scope;
        AppStartup::instance().setPostFrameObserver(
            [&afterFirstFrame](const QString &step) { afterFirstFrame.append(step); });
        connect(&controllerRegistry(), &ControllerRegistry::controllerCreated, &scope,
                [&afterFirstFrame, &scope](const QString &className) {
                    if (className != u"LoadApplicationController"_s)
                        return;
                    // When the loading controller is created, its isSplashEndAwaitedChanged is
                    // recorded as "LoadApplicationController.onReady". That puts it in the same
                    // list as the post-frame steps, so their order can be checked.
                    auto &loading = controllerRegistry().find<LoadApplicationController>();
                    connect(&loading, &LoadApplicationController::isSplashEndAwaitedChanged, &scope,
                            [&afterFirstFrame] {
                                afterFirstFrame.append(u"LoadApplicationController.onReady"_s);
                            });
                });

        QmlTestEngine qml;
        AppEntryArguments arguments;
        arguments.plugins = &plugins;
        arguments.engine = &qml.engine();
        QVERIFY(tavrix_app_main(&arguments));
        QVERIFY(qml.show(arguments.rootView) != nullptr);

        QTRY_VERIFY_WITH_TIMEOUT(AppStartup::instance().isStarted(), 10000);
        QCOMPARE(AppStartup::instance().failure(), QString());
        QCOMPARE(AppStartup::instance().completedSteps(),
                 (QStringList{u"uiBinding"_s, u"configuration"_s, u"hostedServices"_s,
                              u"localStore"_s, u"registration"_s, u"rootView"_s}));
        QCOMPARE(controllerRegistry().createdCount(), 4);

        // The loading page first, with its splash.
        QTRY_VERIFY_WITH_TIMEOUT(findItem(qml.window(), u"splashAnimationWidget"_s) != nullptr,
                                 10000);
        QTRY_COMPARE_WITH_TIMEOUT(afterFirstFrame,
                                  (QStringList{u"LoadApplicationController.onReady"_s,
                                               u"toastService"_s, u"loadingPageTextSet"_s}),
                                  10000);

        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
    }

    void unwritableDocumentsFolderStopsBeforeTheRootView() {
        // A file where the documents folder should be: the member cache has nowhere to go.
        QFile blocker(m_home->filePath(u"Documents"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PluginRegistry plugins;
        registerPlugins(plugins);

        QmlTestEngine qml;
        AppEntryArguments arguments;
        arguments.plugins = &plugins;
        arguments.engine = &qml.engine();
        QVERIFY(tavrix_app_main(&arguments));
        // The expectation is registered before show, since the failure can be logged while the
        // root view is shown.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^The local store could not be opened: The member "
                                                "cache cannot be kept in"_s));
        QVERIFY(qml.show(arguments.rootView) != nullptr);

        QTRY_VERIFY_WITH_TIMEOUT(!AppStartup::instance().failure().isEmpty(), 10000);
        QVERIFY(!AppStartup::instance().isStarted());
        QVERIFY(AppStartup::instance().failure().contains(
            QDir::toNativeSeparators(m_home->filePath(u"Documents"_s))));
        // Startup stops at localStore, so registration and rootView never run.
        QCOMPARE(AppStartup::instance().completedSteps(),
                 (QStringList{u"uiBinding"_s, u"configuration"_s, u"hostedServices"_s}));
        // Nothing was registered, so no controller exists.
        QCOMPARE(controllerRegistry().createdCount(), 0);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
    }
};

QTEST_MAIN(TestAppStartup)
#include "tst_app_startup.moc"
