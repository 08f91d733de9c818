/*
 * Tests the plugin registry as the host fills it, and then the parts that face the desktop. These
 * cover one default core application, endpoints taken from arguments, settings or production, a
 * launcher that opens only web and mail addresses, sharing by mailto, and connectivity
 * classification and change reports. The launcher and sharing tests read the URLs in m_opened,
 * which init clears before each test. Qt Test runs slots in declaration order, so the first
 * connectivity test sees a process where no network backend has been loaded yet.
 */
#include "hosted_core/firebase_core_plugin.h"
#include <QtTest>

#include "connectivity/network_connectivity.h"
#include "opened_urls.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

/// The registry as the host builds it, and the plug-ins that talk to the desktop rather than to
/// the hosted services.
class TestDesktopPlugins : public QObject {
    Q_OBJECT

private:
    TemporaryHome m_home;
    // Collects the addresses that the launcher and sharing plugins hand to the desktop. The tests
    // check their results here.
    OpenedUrls m_opened;

private Q_SLOTS:
    // Runs before each test function, so each test sees only the addresses it opened itself.
    void init() { m_opened.urls.clear(); }

    // First of all: nothing in this process may have loaded the system's backend yet.
    void connectivityLoadsTheSystemBackendOnFirstUseOnly() {
        PluginsFixture plugins(QUrl(u"http://127.0.0.1:1"_s));
        // A null instance means no backend has been loaded yet. Any earlier connectivity check in
        // this process would have loaded one and made this assertion fail.
        QVERIFY(QNetworkInformation::instance() == nullptr);

        const ConnectivityResult result = taskResult(plugins.connectivity().checkConnectivity());
        // Loaded now; where the system offers no backend, a connection is assumed.
        QVERIFY(QNetworkInformation::instance() != nullptr || result == ConnectivityResult::Other);
    }

    void registersSevenPluginsInHostOrder() {
        PluginsFixture plugins(QUrl(u"http://127.0.0.1:1"_s));
        QVERIFY(plugins.isInitialized());
        // Both lists follow the same order, which is alphabetical by registration name. The first
        // list holds registration names and the second holds the names the plugins report
        // themselves.
        QCOMPARE(plugins.registry().registrationNames(),
                 QStringList({u"CloudFirestorePlugin"_s, u"ConnectivityPlusPlugin"_s,
                              u"FirebaseAuthPlugin"_s, u"FirebaseCorePlugin"_s,
                              u"FirebaseStoragePlugin"_s, u"SharePlusPlugin"_s,
                              u"UrlLauncherPlugin"_s}));
        QCOMPARE(plugins.registry().names(),
                 QStringList({u"cloud_firestore"_s, u"connectivity_plus"_s, u"firebase_auth"_s,
                              u"firebase_core"_s, u"firebase_storage"_s, u"share_plus"_s,
                              u"url_launcher_windows"_s}));
        QCOMPARE(plugins.fileStorage().bucket(), u"tavrix-local.bucket"_s);
    }

    void coreKeepsOneDefaultApplication() {
        PluginsFixture plugins(QUrl(u"http://127.0.0.1:1"_s));
        auto &core = plugins.core();
        const auto endpoints =
            HostedServiceEndpoints::underOneOrigin(QUrl(u"http://127.0.0.1:1"_s));
        // Under one origin, each service is a path named after its production host, as the
        // identity toolkit URL here shows.
        QCOMPARE(core.endpoints().identityToolkit,
                 QUrl(u"http://127.0.0.1:1/identitytoolkit.googleapis.com"_s));

        auto options = PluginsFixture::testOptions(u"tavrix-local"_s);
        QVERIFY(taskResult(core.initializeApp(options, endpoints)).hasValue());
        // Only the first initialization takes effect. A second one fails with duplicate-app even
        // though its options differ, and the core keeps the first API key.
        options.apiKey = u"another-key"_s;
        const auto again = taskResult(core.initializeApp(options, endpoints));
        QVERIFY(!again.hasValue());
        QCOMPARE(again.error().code, u"duplicate-app"_s);
        QCOMPARE(core.options().apiKey, u"test-api-key"_s);
    }

    void coreTakesMissingEndpointsFromSettingsThenProduction() {
        // The settings value is read during initializeApp, so removing it at 379 leaves the stored
        // Firestore URL unchanged. Endpoints found neither in the argument ({}) nor in settings
        // fall back to production, as the secure-token URL at 381 shows.
        QSettings().setValue(u"firebase_core/firestoreUrl"_s, u"http://127.0.0.1:9/fs"_s);
        PluginRegistry registry;
        auto registrar = registry.registrarForPlugin(u"FirebaseCorePlugin"_s);
        FirebaseCorePluginRegisterWithRegistrar(registrar);
        auto *core = registry.get<HostedCore>();
        QVERIFY(
            taskResult(core->initializeApp(PluginsFixture::testOptions(u"p"_s), {})).hasValue());
        QSettings().remove(u"firebase_core/firestoreUrl"_s);
        QCOMPARE(core->endpoints().firestore, QUrl(u"http://127.0.0.1:9/fs"_s));
        QCOMPARE(core->endpoints().secureToken, QUrl(u"https://securetoken.googleapis.com"_s));

        PluginRegistry bad;
        auto badRegistrar = bad.registrarForPlugin(u"FirebaseCorePlugin"_s);
        FirebaseCorePluginRegisterWithRegistrar(badRegistrar);
        auto options = PluginsFixture::testOptions(u"p"_s);
        // An empty project id is refused with invalid-argument and leaves the core uninitialized.
        options.projectId.clear();
        QCOMPARE(taskResult(bad.get<HostedCore>()->initializeApp(options, {})).error().code,
                 u"invalid-argument"_s);
        QVERIFY(!bad.get<HostedCore>()->isInitialized());
    }

    // Only http and https addresses with a host, in any letter case, and mailto addresses may
    // open. File, other programs' schemes, javascript, relative paths, hostless web addresses and
    // the empty address are refused.
    void launchesOnlyWebAndMailAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << u"https://tavrix.example/terms?lang=ro"_s << true;
        QTest::newRow("http") << u"http://tavrix.example"_s << true;
        QTest::newRow("upper-case scheme") << u"HTTPS://tavrix.example"_s << true;
        QTest::newRow("mailto") << u"mailto:office@tavrix.example?subject=Hi"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("program") << u"ms-settings:network"_s << false;
        QTest::newRow("script") << u"javascript:alert(1)"_s << false;
        QTest::newRow("relative") << u"/gym/news"_s << false;
        QTest::newRow("web without host") << u"https:///path"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void launchesOnlyWebAndMailAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        PluginsFixture plugins(QUrl(u"http://127.0.0.1:1"_s));
        const QUrl url(address);
        QCOMPARE(plugins.urlLauncher().canLaunch(url), opens);
        // A refusal logs a warning. Declaring it expected keeps it out of the log, and Qt Test
        // reports a failure if the warning never comes.
        if (!opens) {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(u"Refused to open an address with scheme"_s));
        }
        // launch reports true only when it handed the address to the desktop, and then m_opened
        // holds exactly that address.
        QCOMPARE(taskResult(plugins.urlLauncher().launch(url)), opens);
        QCOMPARE(m_opened.urls, opens ? QList<QUrl>{url} : QList<QUrl>{});
    }

    void sharesTextThroughMail() {
        PluginsFixture plugins(QUrl(u"http://127.0.0.1:1"_s));
        // Empty text is refused. Otherwise the text travels as the body query item of a mailto
        // address, and reading it fully decoded gives it back with its ampersand, percent sign and
        // spaces intact.
        QVERIFY(!plugins.sharing().shareText(QString()));
        QVERIFY(plugins.sharing().shareText(u"Gym & friends: 20% off"_s));
        QCOMPARE(m_opened.urls.size(), 1);
        const QUrl shared = m_opened.urls.first();
        QCOMPARE(shared.scheme(), u"mailto"_s);
        QCOMPARE(QUrlQuery(shared).queryItemValue(u"body"_s, QUrl::FullyDecoded),
                 u"Gym & friends: 20% off"_s);
    }

    // A disconnected report gives None whatever the medium. Online and Local map the medium to its
    // kind, and an unknown medium or unknown reachability gives Other.
    void classifiesTheSystemReport_data() {
        using R = QNetworkInformation::Reachability;
        using M = QNetworkInformation::TransportMedium;
        QTest::addColumn<R>("reachability");
        QTest::addColumn<M>("medium");
        QTest::addColumn<ConnectivityResult>("result");
        QTest::newRow("offline") << R::Disconnected << M::WiFi << ConnectivityResult::None;
        QTest::newRow("wifi") << R::Online << M::WiFi << ConnectivityResult::Wifi;
        QTest::newRow("cable") << R::Online << M::Ethernet << ConnectivityResult::Ethernet;
        QTest::newRow("mobile") << R::Online << M::Cellular << ConnectivityResult::Mobile;
        QTest::newRow("local network") << R::Local << M::Ethernet << ConnectivityResult::Ethernet;
        QTest::newRow("medium unknown") << R::Online << M::Unknown << ConnectivityResult::Other;
        QTest::newRow("nothing known") << R::Unknown << M::Unknown << ConnectivityResult::Other;
    }

    void classifiesTheSystemReport() {
        QFETCH(QNetworkInformation::Reachability, reachability);
        QFETCH(QNetworkInformation::TransportMedium, medium);
        QFETCH(ConnectivityResult, result);
        QCOMPARE(tavrix::plugins::NetworkConnectivity::classify(reachability, medium), result);
    }

    void aReportTakenBeforeFirstUseStands() {
        tavrix::plugins::NetworkConnectivity connectivity;
        // The report arrives before any check has run. When the system state is read at first use,
        // it must not replace this newer report.
        connectivity.takeReport(QNetworkInformation::Reachability::Disconnected,
                                QNetworkInformation::TransportMedium::Unknown);
        // The system's own state, read at first use, does not overwrite the newer report.
        QCOMPARE(taskResult(connectivity.checkConnectivity()), ConnectivityResult::None);
    }

    void reportsOnlyChangesUntilUnsubscribed() {
        using R = QNetworkInformation::Reachability;
        using M = QNetworkInformation::TransportMedium;
        tavrix::plugins::NetworkConnectivity connectivity;
        connectivity.takeReport(R::Online, M::Ethernet);
        QCOMPARE(taskResult(connectivity.checkConnectivity()), ConnectivityResult::Ethernet);

        QList<ConnectivityResult> seen;
        // The subscriber hears only changes. A second Ethernet report adds nothing, and the next
        // two reports add None and then Wifi.
        auto subscription = connectivity.onConnectivityChanged(
            [&seen](ConnectivityResult result) { seen.append(result); });
        connectivity.takeReport(R::Online, M::Ethernet); // same kind: no event
        connectivity.takeReport(R::Disconnected, M::Unknown);
        connectivity.takeReport(R::Online, M::WiFi);
        QCOMPARE(seen,
                 QList<ConnectivityResult>({ConnectivityResult::None, ConnectivityResult::Wifi}));
        QCOMPARE(taskResult(connectivity.checkConnectivity()), ConnectivityResult::Wifi);

        // Dropping the subscription handle ends the subscription, so the later disconnect is not
        // delivered and seen keeps its two entries.
        subscription.reset();
        connectivity.takeReport(R::Disconnected, M::Unknown);
        QCOMPARE(seen.size(), 2);
    }
};

QTEST_MAIN(TestDesktopPlugins)
#include "tst_desktop_plugins.moc"
