/*
 * Runs the start-up loading flow end to end against the local services and a small HTTP server.
 * LoadingRun wires a LoadApplicationController to the real LoadApplicationDatasource and
 * repository, and records each navigation, top replacement and prepare call in string lists
 * instead of moving a view. Tests then call onReady, onSplashAnimationEndEvent and onTryAgainEvent
 * in different orders and check the state and the recorded routes. TinyHttpServer serves the
 * configuration where a test needs a chosen reply, a silent host or a recorded request, and
 * closedPortUrl gives an address nobody answers. The services and plug-ins start once per run;
 * cleanup signs out after each test so no session carries over.
 */
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/get_user_data_source.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/registries.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/interface_language/interface_language.h"
#include "features/application/data/load_application_datasource.h"
#include "features/application/data/load_application_repository_impl.h"
#include "features/application/presentation/load_application_controller.h"
#include "local_services_fixture.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"
#include "tiny_http_server.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Appended to a TinyHttpServer's base URL to form the file address, and compared with the request
// target the server records.
const QString configPath =
    u"/api/v4/projects/7/repository/files/desktop-app-config-prod.json/raw"_s;

// Builds a compact JSON object with all six configuration keys; the unreadable-file rows edit this
// text by exact substring, so the compact form with no spaces matters.
QByteArray configJson(const QString &targetedVersion, bool isWindowsTargeted,
                      const QString &downloadUrl = u"https://example.com/setup.exe"_s) {
    return QJsonDocument(QJsonObject{
                             {u"isCriticalUpgrade"_s, false},
                             {u"isAppInMaintenance"_s, false},
                             {u"targetedVersion"_s, targetedVersion},
                             {u"downloadUpdateUrl"_s, downloadUrl},
                             {u"isWindowsTargeted"_s, isWindowsTargeted},
                             {u"isMacOSTargeted"_s, false},
                         })
        .toJson(QJsonDocument::Compact);
}

/// A port on the loopback interface that nobody listens on.
QUrl closedPortUrl() {
    // Port 0 lets the system pick a free port; closing the probe frees it again, so the returned
    // address points at a port with no listener, and a connection there is expected to fail as a
    // network error.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(u"http://127.0.0.1:%1"_s.arg(port));
}

/// One loading controller with the real data source, over the plug-ins given.
struct LoadingRun {
    // Members are built in declaration order, which the initializer list follows: toasts before
    // users, users before the datasource whose callback calls users.getAdmin, settings before
    // preferences, and the three route lists before the controller whose callbacks append to them.
    // The callback passes an empty uid when none is given. configTimeout limits the configuration
    // read and defaults to 10 s.
    LoadingRun(PluginsFixture &plugins, const QUrl &configUrl, const QString &token,
               const QString &versionText = u"1.9.1+13"_s,
               std::chrono::milliseconds configTimeout = 10s)
        : toasts(injector(), CustomSnackBar::instance())
        , users(&plugins.database(), toasts)
        , datasource({configUrl, token, configTimeout}, &plugins.auth(),
                     [this](std::optional<QString> uid) {
                         return users.getAdmin(uid.value_or(QString()));
                     })
        , repository(datasource)
        , preferences(&settings)
        , language(injector())
        , controller(LoadApplicationController::Parts{
                         .preferences = preferences,
                         .interfaceLanguage = language,
                         .navigate = [this](const QString &route) { navigations.append(route); },
                         .replaceTop = [this](const QString &route) { replacements.append(route); },
                         .prepare = [this](const QString &route) { preparations.append(route); },
                         .versionText = versionText,
                         .afterNextFrame = {},
                     },
                     repository, std::make_unique<LoadApplicationState>()) {}

    // The controller was handed the state as a unique_ptr, so this reference stays valid only as
    // long as the controller does.
    LoadApplicationState &state() { return *controller.state(); }

    Toasts toasts;
    GetUserDataSource users;
    LoadApplicationDatasource datasource;
    LoadApplicationRepositoryImpl repository;
    // In the test's temporary home: nothing chosen, so the system's language is taken.
    QSettings settings{QSettings::IniFormat, QSettings::UserScope, u"tavrix"_s, u"preferences"_s};
    AppLocalPreferences preferences;
    InterfaceLanguage language;
    QStringList navigations;
    QStringList replacements;
    QStringList preparations;
    LoadApplicationController controller;
};

} // namespace

/// The loading controller and its data source against the local services (and a tiny server for
/// the odd replies): the remote configuration with its fall-backs, the update offer, and the one
/// navigation after both the data and the splash.
class TestLoadApplication : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    // m_plugins is built over m_services, and cleanupTestCase resets them in reverse order.
    std::unique_ptr<LocalServicesFixture> m_services;
    std::unique_ptr<PluginsFixture> m_plugins;

    // Address and token of the configuration file served by the local services;
    // readsTheFileOfTheLocalServices expects its content to differ from the defaults.
    QUrl localConfigUrl() const { return m_services->remoteConfigUrl(); }
    QString localToken() const { return m_services->remoteConfigToken(); }

private Q_SLOTS:
    void initTestCase() {
        m_services = std::make_unique<LocalServicesFixture>();
        QVERIFY2(m_services->isValid(), qPrintable(m_services->errorString()));
        m_plugins = std::make_unique<PluginsFixture>(*m_services);
        QVERIFY(m_plugins->isInitialized());
        // The administrator read at start-up becomes the shared one.
        controllerRegistry().put(std::make_unique<UserController>(),
                                 ControllerRegistry::Lifetime::Permanent);
    }

    // Fails the test if signing out fails, so a sign-in in one test cannot change the route
    // another test expects.
    void cleanup() { QVERIFY(m_plugins->signOutIfSignedIn()); }

    void cleanupTestCase() {
        // The registries go first, dropping the permanent UserController, then the plug-ins, then
        // the services they were built on.
        resetRegistries();
        m_plugins.reset();
        m_services.reset();
    }

    void readsTheFileWithItsAccessToken() {
        TinyHttpServer server;
        server.setReply(200, configJson(u"2.0.0"_s, true), "text/plain; charset=utf-8");
        // The token is expected back in a private-token header of the single GET recorded below.
        LoadingRun run(*m_plugins, QUrl(server.url().toString() + configPath), u"tok-123"_s);

        const Result<ConfigFileModel> config = taskResult(run.datasource.getConfigFile());
        QVERIFY2(config, qPrintable(config ? QString() : config.error().message));
        QCOMPARE(config->targetedVersion, u"2.0.0"_s);
        QVERIFY(config->isWindowsTargeted);
        QCOMPARE(config->downloadUpdateUrl, u"https://example.com/setup.exe"_s);

        QCOMPARE(server.requests().size(), 1);
        const TinyHttpServer::Request &request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(QString::fromUtf8(request.target), configPath);
        QCOMPARE(request.headerValues("private-token"), QList<QByteArray>{"tok-123"});
        // The plain client: no ID token travels to the source-hosting service.
        QVERIFY(request.headerValues("Authorization").isEmpty());
    }

    void readsTheFileOfTheLocalServices() {
        LoadingRun run(*m_plugins, localConfigUrl(), localToken());
        const Result<ConfigFileModel> config = taskResult(run.datasource.getConfigFile());
        QVERIFY2(config, qPrintable(config ? QString() : config.error().message));
        // Differing from the defaults shows the values came from the file, not from a fall-back.
        QVERIFY(*config != ConfigFileModel::defaults());
        QCOMPARE(config->targetedVersion, u"1.9.1"_s);
        QVERIFY(config->isWindowsTargeted);
    }

    // source picks the host: the local services with a wrong token, the tiny server with the row's
    // status, content type and body, a tiny server that never answers, or a closed port; status,
    // contentType and body matter only for "tiny". kind is the error the data source is expected
    // to report.
    void unreadableFileGivesTheDefaults_data() {
        QTest::addColumn<QString>("source"); // "local", "tiny", "silent" or "closed"
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<AppError::Kind>("kind");

        using Kind = AppError::Kind;
        const QByteArray json = "application/json";
        // Its error page is a JSON object, but no configuration.
        QTest::newRow("401 of the local services (wrong token)")
            << u"local"_s << 0 << QByteArray() << QByteArray() << Kind::BadData;
        QTest::newRow("HTML error page")
            << u"tiny"_s << 502 << QByteArray("text/html")
            << QByteArray("<html><body><h1>502 Bad Gateway</h1></body></html>") << Kind::BadData;
        QTest::newRow("HTML page with status 200")
            << u"tiny"_s << 200 << QByteArray("text/html")
            << QByteArray("<!DOCTYPE html><html><title>Sign in</title></html>") << Kind::BadData;
        // An error status with an empty body counts as a network error, while the same empty body
        // with status 200 counts as bad data.
        QTest::newRow("error status without a body")
            << u"tiny"_s << 503 << json << QByteArray() << Kind::Network;
        // Each of these edits one field of an otherwise valid file, so a single missing, null or
        // mistyped key is expected to reject the whole file.
        QByteArray missingKey = configJson(u"2.0.0"_s, true);
        missingKey.replace(",\"isMacOSTargeted\":false", "");
        QTest::newRow("missing key") << u"tiny"_s << 200 << json << missingKey << Kind::BadData;
        QByteArray nullValue = configJson(u"2.0.0"_s, true);
        nullValue.replace("\"targetedVersion\":\"2.0.0\"", "\"targetedVersion\":null");
        QTest::newRow("null value") << u"tiny"_s << 200 << json << nullValue << Kind::BadData;
        QByteArray wrongType = configJson(u"2.0.0"_s, true);
        wrongType.replace("\"isWindowsTargeted\":true", "\"isWindowsTargeted\":\"true\"");
        QTest::newRow("wrong type") << u"tiny"_s << 200 << json << wrongType << Kind::BadData;
        QTest::newRow("JSON array")
            << u"tiny"_s << 200 << json << QByteArray("[1,2]") << Kind::BadData;
        QTest::newRow("empty body") << u"tiny"_s << 200 << json << QByteArray() << Kind::BadData;
        QTest::newRow("no answer (time-out)")
            << u"silent"_s << 0 << QByteArray() << QByteArray() << Kind::TimeOut;
        QTest::newRow("host unreachable")
            << u"closed"_s << 0 << QByteArray() << QByteArray() << Kind::Network;
    }

    // The data source says why the file could not be read; the page goes on with the defaults.
    void unreadableFileGivesTheDefaults() {
        QFETCH(QString, source);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(AppError::Kind, kind);

        TinyHttpServer server;
        server.setReply(status, body, contentType);
        // A server is created for every row, but only "silent" makes it withhold its reply; for
        // "local" and "closed" the URL is replaced below and the server goes unused.
        server.setSilent(source == u"silent"_s);
        QUrl url = QUrl(server.url().toString() + configPath);
        QString token = u"tok"_s;
        if (source == u"local"_s) {
            url = localConfigUrl();
            token = u"not-the-token"_s;
        } else if (source == u"closed"_s) {
            url = QUrl(closedPortUrl().toString() + configPath);
        }
        // A short time-out keeps the silent host from holding the test for the real 15 s.
        LoadingRun run(*m_plugins, url, token, u"1.9.1+13"_s, 300ms);

        const Result<ConfigFileModel> read = taskResult(run.datasource.getConfigFile());
        QVERIFY(!read);
        QCOMPARE(read.error().kind, kind);
        // Only the tiny and silent hosts can record the request; the local services and the closed
        // port are not this server.
        if (source == u"tiny"_s || source == u"silent"_s)
            QCOMPARE(server.requests().size(), 1);

        // Through the controller: the defaults, which never offer an update.
        run.controller.onReady();
        run.controller.onSplashAnimationEndEvent();
        QTRY_COMPARE(run.navigations, QStringList{u"/authentication"_s});
        QCOMPARE(run.state().configFile(), ConfigFileModel::defaults());
        QVERIFY(!run.state().isWindowsUpdate());
    }

    // The data source goes while its read waits for a silent host: the read ends at once,
    // cancelled, instead of waiting for ever on a reply that went with it.
    void readUnderWayEndsWhenTheDataSourceGoes() {
        TinyHttpServer server;
        server.setSilent(true);
        auto run = std::make_unique<LoadingRun>(
            *m_plugins, QUrl(server.url().toString() + configPath), u"tok"_s);
        std::optional<Result<ConfigFileModel>> read;
        // The coroutine lambda is invoked at once and its task kept in reading; it writes its
        // result into read, so read holding a value shows the co_await has finished.
        auto reading = [](LoadApplicationDatasource &datasource,
                          std::optional<Result<ConfigFileModel>> &into) -> QCoro::Task<> {
            into = co_await datasource.getConfigFile();
        }(run->datasource, read);
        // Waiting until the silent host has the request makes sure the read is under way before
        // the run is destroyed.
        QTRY_COMPARE(server.requests().size(), 1);
        QVERIFY(!read.has_value());
        // Destroying the run destroys the datasource, and read is expected to be filled within
        // that call with a Cancelled error.
        run.reset();
        QVERIFY(read.has_value());
        QVERIFY(!*read);
        QCOMPARE(read->error().kind, AppError::Kind::Cancelled);
    }

    void defaultsAreTheDocumentedValues() {
        // Other tests compare the state against ConfigFileModel::defaults(), so these pinned
        // values also fix what an unreadable file leaves behind.
        const ConfigFileModel defaults = ConfigFileModel::defaults();
        QVERIFY(!defaults.isCriticalUpgrade);
        QVERIFY(!defaults.isAppInMaintenance);
        QCOMPARE(defaults.targetedVersion, u"1.2.0"_s);
        QCOMPARE(defaults.downloadUpdateUrl, QString());
        QVERIFY(!defaults.isWindowsTargeted);
        QVERIFY(!defaults.isMacOSTargeted);
    }

    // An update is offered only when the file targets Windows and the running version text before
    // '+' differs from targetedVersion as a string: "1.9.1+13" against "1.9.1" is equal and offers
    // nothing, while against "1.2.0" an older target is still offered.
    void updateOfferRule_data() {
        QTest::addColumn<QString>("versionText");
        QTest::addColumn<QString>("targetedVersion");
        QTest::addColumn<bool>("isWindowsTargeted");
        QTest::addColumn<bool>("isOffered");

        QTest::newRow("same version, Windows") << u"1.9.1+13"_s << u"1.9.1"_s << true << false;
        QTest::newRow("older running, Windows") << u"1.9.1+13"_s << u"2.0.0"_s << true << true;
        QTest::newRow("newer running, Windows") << u"1.9.1+13"_s << u"1.2.0"_s << true << true;
        QTest::newRow("other version, not Windows")
            << u"1.9.1+13"_s << u"2.0.0"_s << false << false;
        QTest::newRow("same version, not Windows") << u"1.9.1+13"_s << u"1.9.1"_s << false << false;
        // Compared as text: "1.9.1.0" is another version.
        QTest::newRow("same number, other text") << u"1.9.1+13"_s << u"1.9.1.0"_s << true << true;
        // With no version text the running version is empty, which differs from any target, so the
        // Windows flag alone decides.
        QTest::newRow("version unknown, Windows") << QString() << u"1.9.1"_s << true << true;
        QTest::newRow("version unknown, not Windows") << QString() << u"1.9.1"_s << false << false;
    }

    void updateOfferRule() {
        QFETCH(QString, versionText);
        QFETCH(QString, targetedVersion);
        QFETCH(bool, isWindowsTargeted);
        QFETCH(bool, isOffered);

        TinyHttpServer server;
        server.setReply(200, configJson(targetedVersion, isWindowsTargeted));
        LoadingRun run(*m_plugins, QUrl(server.url().toString() + configPath), u"tok"_s,
                       versionText);
        // isWindowsUpdateChanged is expected once when the offer turns on and not at all when it
        // stays off.
        QSignalSpy offers(&run.state(), &LoadApplicationState::isWindowsUpdateChanged);

        run.controller.onReady();
        // Only onReady is called: the state is filled from the data load without waiting for the
        // splash.
        QTRY_VERIFY(run.controller.isDataLoaded());
        QCOMPARE(run.state().isWindowsUpdate(), isOffered);
        QCOMPARE(offers.size(), isOffered ? 1 : 0);
        QCOMPARE(run.state().targetedVersion(), targetedVersion);
        QCOMPARE(run.state().downloadUpdateUrl(), u"https://example.com/setup.exe"_s);
        // The dashboard and the profile read the running version from here.
        QCOMPARE(run.state().packageInfo().has_value(), !versionText.isEmpty());
        // The version text is split at '+': "1.9.1+13" gives version "1.9.1" and build number
        // "13", and an empty text gives two empty strings.
        QCOMPARE(run.state().version(), versionText.section(u'+', 0, 0));
        QCOMPARE(run.state().buildNumber(), versionText.section(u'+', 1));
    }

    void navigatesOnceAfterDataAndSplash_data() {
        QTest::addColumn<bool>("isSplashFirst");
        QTest::addColumn<int>("splashReports");

        QTest::newRow("data first, then the splash") << false << 1;
        QTest::newRow("splash first, then the data") << true << 1;
        // Three splash-end reports must still lead to one navigation.
        QTest::newRow("splash end reported three times") << false << 3;
    }

    void navigatesOnceAfterDataAndSplash() {
        QFETCH(bool, isSplashFirst);
        QFETCH(int, splashReports);

        // A silent configuration host holds the data back until its time-out.
        TinyHttpServer server;
        server.setSilent(isSplashFirst);
        const QUrl url =
            isSplashFirst ? QUrl(server.url().toString() + configPath) : localConfigUrl();
        // A 400 ms time-out: in the splash-first row the silent host holds the data back until
        // then, after which the defaults apply and navigation follows.
        LoadingRun run(*m_plugins, url, localToken(), u"1.9.1+13"_s, 400ms);
        QSignalSpy loading(&run.state(), &LoadApplicationState::isLoadingChanged);

        run.controller.onReady();
        QVERIFY(run.state().isLoading());
        if (isSplashFirst) {
            // Splash first: once the request has reached the silent host, the controller has
            // neither data nor a navigation and is still loading.
            run.controller.onSplashAnimationEndEvent();
            QTRY_COMPARE(server.requests().size(), 1);
            QCoreApplication::processEvents();
            QVERIFY(!run.controller.isDataLoaded());
            QVERIFY(run.navigations.isEmpty());
            QVERIFY(run.state().isLoading());
        } else {
            // Data first: the data is loaded, but no navigation happens until the splash ends.
            QTRY_VERIFY(run.controller.isDataLoaded());
            QCoreApplication::processEvents();
            QVERIFY(run.navigations.isEmpty());
            QVERIFY(run.state().isLoading());
            for (int i = 0; i < splashReports; ++i)
                run.controller.onSplashAnimationEndEvent();
        }

        QTRY_COMPARE(run.navigations, QStringList{u"/authentication"_s});
        // The page is built ahead only while the splash still plays.
        QCOMPARE(run.preparations,
                 isSplashFirst ? QStringList() : QStringList{u"/authentication"_s});
        QVERIFY(!run.state().isLoading());
        QVERIFY(run.controller.hasNavigated());
        // Later reports change nothing.
        run.controller.onSplashAnimationEndEvent();
        QCoreApplication::processEvents();
        QCOMPARE(run.navigations.size(), 1);
        // isLoading changed at least once while the spy watched, from the start of loading to its
        // end.
        QVERIFY(!loading.isEmpty());
    }

    void routeFollowsTheSignedInAdministrator_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("userId");

        QTest::newRow("nobody signed in")
            << QString() << QString() << u"/authentication"_s << QString();
        QTest::newRow("demo administrator")
            << LocalServicesFixture::demoEmail() << LocalServicesFixture::demoPassword()
            << u"/dashboard"_s << LocalServicesFixture::demoAdminUid();
        // This account is created in the test body and has no administrator document, so it is
        // expected to read as no administrator.
        QTest::newRow("account without an administrator document")
            << u"member-only@example.com"_s << u"member-pw"_s << u"/authentication"_s << QString();
    }

    void routeFollowsTheSignedInAdministrator() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, route);
        QFETCH(QString, userId);

        // Only this row creates its account; the demo account is used as the local services
        // provide it.
        if (email == u"member-only@example.com"_s)
            m_services->createUser(email, password);
        if (!email.isEmpty())
            QVERIFY(m_plugins->signIn(email, password));

        LoadingRun run(*m_plugins, localConfigUrl(), localToken());
        // Nobody signed in, or no administrator document, is an empty administrator, no error.
        const Result<AdminModel> read = taskResult(run.datasource.loadUsersState());
        QVERIFY2(read, qPrintable(read ? QString() : read.error().message));
        QCOMPARE(read->user_ID.value_or(QString()), userId);

        run.controller.onReady();
        // The data says which page follows the splash: it is built while the splash plays.
        QTRY_VERIFY_WITH_TIMEOUT(run.controller.isDataLoaded(), 10000);
        QCOMPARE(run.preparations, QStringList{route});
        QVERIFY(run.navigations.isEmpty());
        run.controller.onSplashAnimationEndEvent();
        QTRY_COMPARE_WITH_TIMEOUT(run.navigations, QStringList{route}, 10000);
        QVERIFY(run.state().admin().has_value());
        QCOMPARE(run.state().admin()->user_ID.value_or(QString()), userId);
        // The shared UserController is checked only when an administrator was found, and is
        // expected to hold that id.
        if (!userId.isEmpty())
            QCOMPARE(controllerRegistry().find<UserController>().userId(), userId);
    }

    void emptyUserIdStillOpensTheDashboard() {
        const auto account = m_services->createUser(u"empty-id@example.com"_s, u"empty-pw"_s);
        // The new account gets an administrator document whose user_ID is an empty string rather
        // than missing.
        QVERIFY(m_services->writeDocument(u"admins/"_s + account.uid,
                                          QJsonObject{{u"user_ID"_s, QString()}}));
        QVERIFY(m_plugins->signIn(account.email, account.password));

        LoadingRun run(*m_plugins, localConfigUrl(), localToken());
        run.controller.onReady();
        run.controller.onSplashAnimationEndEvent();
        // Only an absent id sends to sign-in.
        QTRY_COMPARE_WITH_TIMEOUT(run.navigations, QStringList{u"/dashboard"_s}, 10000);
    }

    void tryAgainLoadsAgainAndNavigatesOnce() {
        LoadingRun run(*m_plugins, localConfigUrl(), localToken());
        QSignalSpy configs(&run.state(), &LoadApplicationState::configFileChanged);

        // While the first loading runs, "Try again" has nothing to restart.
        run.controller.onReady();
        run.controller.onTryAgainEvent();
        QVERIFY(run.replacements.isEmpty());
        run.controller.onSplashAnimationEndEvent();
        QTRY_COMPARE(run.navigations, QStringList{u"/authentication"_s});
        QCOMPARE(configs.size(), 1);

        // After the first navigation, Try again replaces the top with "/", resets hasNavigated,
        // isSplashFinished and loading, and loads again, so configFileChanged fires a second time.
        run.controller.onTryAgainEvent();
        QCOMPARE(run.replacements, QStringList{u"/"_s});
        QVERIFY(run.state().isLoading());
        QVERIFY(!run.controller.hasNavigated());
        QVERIFY(!run.controller.isSplashFinished());
        QTRY_COMPARE(configs.size(), 2);
        // processEvents lets any queued navigation run, so the count check below would catch one
        // made before the new splash ends.
        QCoreApplication::processEvents();
        // It waits for the new splash as at start-up.
        QCOMPARE(run.navigations.size(), 1);
        run.controller.onSplashAnimationEndEvent();
        QTRY_COMPARE(run.navigations, (QStringList{u"/authentication"_s, u"/authentication"_s}));
        QVERIFY(!run.state().isLoading());
    }

    // A stored "hu" overrides the device; with no stored code the device's language is used, "mo"
    // coming out as "ro" and "hu_HU" as "hu"; "de", stored and on the device, ends as "en".
    void interfaceLocale_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("language");

        QTest::newRow("stored hu wins over the device") << u"hu"_s << u"ro_RO"_s << u"hu"_s;
        QTest::newRow("no stored code, device mo") << QString() << u"mo"_s << u"ro"_s;
        QTest::newRow("stored de, device de") << u"de"_s << u"de_DE"_s << u"en"_s;
        QTest::newRow("no stored code, device hu_HU") << QString() << u"hu_HU"_s << u"hu"_s;
    }

    void interfaceLocale() {
        QFETCH(QString, stored);
        QFETCH(QString, device);
        QFETCH(QString, language);
        // resolveLocale is static, so it is checked without a controller; only the language code
        // of the result is compared, not the territory.
        const QLocale locale = LoadApplicationController::resolveLocale(QLocale(device), stored);
        QCOMPARE(QLocale::languageToCode(locale.language()), language);
    }
};

QTEST_MAIN(TestLoadApplication)
#include "tst_load_application.moc"
