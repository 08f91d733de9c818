#include <QDir>
#include <QFile>
#include <QJSValue>
#include <QJsonObject>
#include <QPointer>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

#include "composition/app_main.h"
#include "composition/app_startup.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/design_system/theme/theme.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/platform_plugins/platform_plugins.h"
#include "core/router/tavrix_navigator.h"
#include "core/router/tavrix_routes.h"
#include "features/application/presentation/load_application_controller.h"
#include "features/dashboard/presentation/dashboard_controller.h"
#include "features/home/presentation/home_controller.h"
#include "local_services_fixture.h"
#include "plugin_registration.h"
#include "plugins_fixture.h"
#include "qml_test_engine.h"
#include "running_application.h"
#include "tavrix/platform/service_settings.h"
#include "temporary_home.h"
#include "test_time.h"
#include "view_driver.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

namespace {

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

/// An item named `name` in the window, shown or not.
QQuickItem *findBuiltItem(QQuickItem *item, const QString &name) {
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findBuiltItem(child, name))
            return found;
    }
    return nullptr;
}

/// The root view's frame, which builds pages ahead of their route.
QQuickItem *appFrame(QQuickItem *item) {
    if (item->metaObject()->indexOfProperty("preparedPages") >= 0)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = appFrame(child))
            return found;
    }
    return nullptr;
}

// The files this process has mapped: the program and every library it loaded.
QByteArray mappedFiles() {
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

/// The page on top of the root view's page stack.
QQuickItem *currentPage(QQuickWindow *window) {
    QQuickItem *navigator = findItem(window, u"rootNavigator"_s);
    if (navigator == nullptr)
        return nullptr;
    return navigator->property("currentItem").value<QQuickItem *>();
}

/// The QML file a page was made from.
QUrl pageFile(QQuickItem *page) {
    const QQmlContext *context = page != nullptr ? qmlContext(page) : nullptr;
    return context != nullptr ? context->baseUrl() : QUrl();
}

/// What the root view shows, for a failure's message.
QByteArray describe(QQuickWindow *window) {
    QQuickItem *navigator = findItem(window, u"rootNavigator"_s);
    QQuickItem *page = currentPage(window);
    auto *loading = controllerRegistry().findIfCreated<LoadApplicationController>();
    return QStringLiteral("routes %1; page %2 (visible %3); busy %4; loading: data %5, splash "
                          "%6, navigated %7, awaited %8, splash item %9")
        .arg(TavrixNavigator::instance().stack().join(u", "_s), pageFile(page).toString())
        .arg(page != nullptr && page->isVisible())
        .arg(navigator != nullptr && navigator->property("busy").toBool())
        .arg(loading != nullptr && loading->isDataLoaded())
        .arg(loading != nullptr && loading->isSplashFinished())
        .arg(loading != nullptr && loading->hasNavigated())
        .arg(loading != nullptr && loading->isSplashEndAwaited())
        .arg(findItem(window, u"splashAnimationWidget"_s) != nullptr)
        .toUtf8();
}

/// The route's page is on top of the root view, drawn, and the stack has settled.
bool shows(QQuickWindow *window, const QString &route) {
    QQuickItem *navigator = findItem(window, u"rootNavigator"_s);
    QQuickItem *page = currentPage(window);
    return navigator != nullptr && !navigator->property("busy").toBool() && page != nullptr &&
           page->isVisible() && pageFile(page) == TavrixRoutes::find(route)->page &&
           TavrixNavigator::instance().currentRoute() == route;
}

/// Every item that a loader or a repeater of a watched tree lets go of (a loader takes its item
/// off itself when its component changes or it goes inactive; a repeater removes its items when
/// its model changes), with whether the tree was still being built at that moment.
class ItemsLetGo : public QObject {
    Q_OBJECT

public:
    explicit ItemsLetGo(std::function<bool()> isBuilding)
        : m_isBuilding(std::move(isBuilding)) {}

    /// Watches the loaders and repeaters under `tree` that are not watched yet.
    void watch(QQuickItem *tree) {
        const bool isLoader = tree->inherits("QQuickLoader");
        if ((isLoader || tree->inherits("QQuickRepeater")) && !m_watched.contains(tree)) {
            m_watched.insert(tree);
            // Forgotten when it goes: another one may be made at its address.
            connect(tree, &QObject::destroyed, this, [this, tree] { m_watched.remove(tree); });
            if (isLoader) {
                connect(tree, SIGNAL(itemChanged()), this, SLOT(onLoaderItemChanged()));
                follow(tree);
            } else {
                connect(tree, SIGNAL(itemRemoved(int, QQuickItem *)), this,
                        SLOT(onRepeaterItemRemoved(int, QQuickItem *)));
            }
        }
        for (QQuickItem *child : tree->childItems())
            watch(child);
    }

    /// What was let go of while the tree was being built, one line each.
    QStringList duringBuild;
    /// How many items were let go of in all.
    int count = 0;

private Q_SLOTS:
    void onLoaderItemChanged() { follow(qobject_cast<QQuickItem *>(sender())); }
    void onRepeaterItemRemoved(int, QQuickItem *item) {
        record(sender(), QString::fromLatin1(item->metaObject()->className()));
    }

private:
    /// Records the loader's item once it is taken off the loader or destroyed with the loader.
    void follow(QQuickItem *loader) {
        auto *item = loader->property("item").value<QQuickItem *>();
        if (item == nullptr || m_followed.contains(item))
            return;
        m_followed.insert(item);
        const QPointer<QQuickItem> owner(loader);
        const QString kind = QString::fromLatin1(item->metaObject()->className());
        connect(item, &QQuickItem::parentChanged, this,
                [this, owner, item, kind](QQuickItem *parent) {
                    if (parent != owner && m_followed.remove(item))
                        record(owner, kind);
                });
        connect(item, &QObject::destroyed, this, [this, owner, item, kind] {
            if (m_followed.remove(item))
                record(owner, kind);
        });
    }

    void record(const QObject *owner, const QString &kind) {
        ++count;
        if (m_isBuilding()) {
            duringBuild.append(
                u"%1 let go of a %2"_s.arg(owner != nullptr ? owner->objectName() : u"?"_s, kind));
        }
    }

    std::function<bool()> m_isBuilding;
    // The loaders and repeaters watched.
    QSet<QObject *> m_watched;
    // The loaders' items still on their loader.
    QSet<QObject *> m_followed;
};

} // namespace

class TestAppStartup : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<RunningApplication> m_app;

    /// Runs the application's entry point with the host's plug-ins and shows its root view.
    bool startApplication() { return m_app->start() != nullptr; }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<TemporaryHome>();
        // The session goes to the private file at once, without asking for a keychain service.
        QSettings().setValue(u"firebase_auth/sessionStore"_s, u"file"_s);
        m_app = std::make_unique<RunningApplication>();
        QVERIFY2(m_app->services().isValid(), qPrintable(m_app->services().errorString()));
    }

    void cleanup() {
        m_app.reset();
        m_home.reset();
    }

    // First: what the first frame loaded is seen in a process that has loaded nothing else.
    void startsInOrderAndShowsTheSplash() {
        QStringList afterFirstFrame;
        QByteArray mappedAtFirstFrame;
        bool hadToastsAtFirstFrame = true;
        QObject scope;
        AppStartup::instance().setPostFrameObserver([&](const QString &step) {
            if (mappedAtFirstFrame.isEmpty()) {
                mappedAtFirstFrame = mappedFiles();
                hadToastsAtFirstFrame =
                    findBuiltItem(m_app->qml().window()->contentItem(), u"toastLayer"_s);
            }
            afterFirstFrame.append(step);
        });
        connect(&controllerRegistry(), &ControllerRegistry::controllerCreated, &scope,
                [&afterFirstFrame, &scope](const QString &className) {
                    if (className != u"LoadApplicationController"_s)
                        return;
                    auto &loading = controllerRegistry().find<LoadApplicationController>();
                    connect(&loading, &LoadApplicationController::isSplashEndAwaitedChanged, &scope,
                            [&afterFirstFrame] {
                                afterFirstFrame.append(u"LoadApplicationController.onReady"_s);
                            });
                });

        // Counted as the start ends: a loaded machine may have run the loading page's next steps
        // before the wait below looks again.
        int createdAtStart = -1;
        connect(&AppStartup::instance(), &AppStartup::isStartedChanged, &scope, [&createdAtStart] {
            if (AppStartup::instance().isStarted() && createdAtStart < 0)
                createdAtStart = controllerRegistry().createdCount();
        });

        QVERIFY(startApplication());
        QmlTestEngine &qml = m_app->qml();

        QTRY_VERIFY_WITH_TIMEOUT(AppStartup::instance().isStarted(), 10000);
        QCOMPARE(AppStartup::instance().failure(), QString());
        QCOMPARE(AppStartup::instance().completedSteps(),
                 (QStringList{u"uiBinding"_s, u"configuration"_s, u"hostedServices"_s,
                              u"localStore"_s, u"registration"_s, u"rootView"_s}));
        QCOMPARE(createdAtStart, 4);

        // The loading page first, with its splash.
        QTRY_VERIFY_WITH_TIMEOUT(findItem(qml.window(), u"splashAnimationWidget"_s) != nullptr,
                                 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
            afterFirstFrame,
            (QStringList{u"LoadApplicationController.onReady"_s, u"toastService"_s,
                         u"handOverPages"_s, u"loadingPageTextSet"_s}),
            10000);
        // The loading page's first frame needs neither the controls' style nor the toasts with
        // their layouts; the toasts are made once the toast service is up.
        QVERIFY(!mappedAtFirstFrame.isEmpty());
        QVERIFY(!mappedAtFirstFrame.contains("libqtquickcontrols2basicstyleplugin"));
        QVERIFY(!mappedAtFirstFrame.contains("libqquicklayoutsplugin"));
        QVERIFY(!hadToastsAtFirstFrame);
        QTRY_VERIFY_WITH_TIMEOUT(
            findBuiltItem(qml.window()->contentItem(), u"toastLayer"_s) != nullptr, 10000);

        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
    }

    void configurationWaitsUntilTheHostSettlesTheSettings() {
        // The host is still starting its services: their address is not set yet.
        qunsetenv(tavrix::platform::settings::kLocalServicesUrl.environment);
        QPromise<void> settled;
        settled.start();
        QVERIFY(m_app->start(1280, 720, settled.future()) != nullptr);

        QTRY_VERIFY_WITH_TIMEOUT(AppStartup::instance().completedSteps().contains(u"uiBinding"_s),
                                 10000);
        QCOMPARE(AppStartup::instance().completedSteps(), QStringList{u"uiBinding"_s});

        // Exported, then called final, as the host does.
        qputenv(tavrix::platform::settings::kLocalServicesUrl.environment,
                m_app->services().baseUrl().toEncoded());
        settled.finish();
        QTRY_VERIFY_WITH_TIMEOUT(AppStartup::instance().isStarted(), 10000);
        QCOMPARE(AppStartup::instance().completedSteps().size(), 6);
        // The hosted services were set up with the address given late.
        QCOMPARE(PlatformPlugins::hostedCore()->endpoints().firestore.port(),
                 m_app->services().baseUrl().port());
        QTRY_VERIFY2_WITH_TIMEOUT(shows(m_app->qml().window(), u"/authentication"_s),
                                  describe(m_app->qml().window()).constData(), 15000);
    }

    // The cache only saves reloading member lists: without it the application still runs.
    void aMemberCacheThatCannotBeOpenedAloneDoesNotStopTheStart() {
        // A file where the documents folder should be: the member cache has nowhere to go.
        QFile blocker(m_home->filePath(u"Documents"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^Running without the member cache: The member "
                                                "cache cannot be kept in"_s));
        QVERIFY(startApplication());
        QTRY_VERIFY_WITH_TIMEOUT(AppStartup::instance().isStarted(), 10000);
        QCOMPARE(AppStartup::instance().failure(), QString());
        QTRY_VERIFY2_WITH_TIMEOUT(shows(m_app->qml().window(), u"/authentication"_s),
                                  describe(m_app->qml().window()).constData(), 15000);
    }

    // A home that cannot be written: the host could not start the local services in it and the
    // member cache has no folder either. The window names both, in the chosen language, and
    // nothing else starts.
    void unwritableHomeNamesEveryFolderThatFailed_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("withCache");
        QTest::addColumn<QStringList>("expected");
        const QStringList english{u"Tavrix Admin cannot start"_s,
                                  u"These folders cannot be written:"_s, u"Local services' data"_s,
                                  u"Member cache"_s,
                                  u"Make sure your user account may write to them, then start "
                                  "Tavrix Admin again."_s};
        QTest::newRow("en, both folders") << u"en"_s << false << english;
        QTest::newRow("hu, both folders")
            << u"hu"_s << false
            << QStringList{u"A Tavrix Admin nem tud elindulni"_s, u"Ezek a mappák nem írhatók:"_s,
                           u"A helyi szolgáltatások adatai"_s, u"Tagok gyorsítótára"_s};
        QTest::newRow("ro, both folders")
            << u"ro"_s << false
            << QStringList{u"Tavrix Admin nu poate porni"_s, u"Aceste foldere nu pot fi scrise:"_s,
                           u"Datele serviciilor locale"_s, u"Memoria cache a membrilor"_s};
        QTest::newRow("en, the services' folder alone")
            << u"en"_s << true << english.mid(0, 3) + english.mid(4);
    }

    void unwritableHomeNamesEveryFolderThatFailed() {
        QFETCH(QString, language);
        QFETCH(bool, withCache);
        QFETCH(QStringList, expected);
        if (!withCache) {
            QFile blocker(m_home->filePath(u"Documents"_s));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QSettings(QSettings::IniFormat, QSettings::UserScope, u"tavrix"_s, u"preferences"_s)
            .setValue(QString(AppLocalPreferences::localeCodeKey), language);
        // As the host exports it when the services' folder cannot be made.
        const QString servicesFolder = m_home->filePath(u"data/local_services"_s);
        qunsetenv(settings::kLocalServicesUrl.environment);
        qputenv(settings::kLocalServicesFailedFolder.environment, servicesFolder.toUtf8());
        const auto unset =
            qScopeGuard([] { qunsetenv(settings::kLocalServicesFailedFolder.environment); });
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(u"^The local services cannot keep their data"_s));

        QVERIFY(m_app->start() != nullptr);
        QQuickWindow *window = m_app->qml().window();
        QTRY_VERIFY_WITH_TIMEOUT(!AppStartup::instance().failure().isEmpty(), 10000);
        QVERIFY(!AppStartup::instance().isStarted());
        QCOMPARE(AppStartup::instance().completedSteps(),
                 (QStringList{u"uiBinding"_s, u"configuration"_s, u"hostedServices"_s}));
        QCOMPARE(controllerRegistry().createdCount(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(!shownTexts(window).isEmpty(), 10000);
        QVERIFY2(missingTexts(window, expected).isEmpty(),
                 qPrintable(shownTexts(window).join(u" | "_s)));
        QStringList folders;
        for (QQuickItem *item : allItems(window)) {
            if (item->objectName() == u"failedFolder"_s && isShown(window, item))
                folders.append(item->property("text").toString());
        }
        QStringList expectedFolders{QDir::toNativeSeparators(servicesFolder)};
        if (!withCache)
            expectedFolders.append(
                QDir::toNativeSeparators(m_home->filePath(u"Documents/Tavrix Admin"_s)));
        QCOMPARE(folders, expectedFolders);
        // In the theme's colours and font, on its page background.
        QQuickItem *title = shownText(window, expected.first());
        QVERIFY(title != nullptr);
        QCOMPARE(title->property("font").value<QFont>().family(), Theme().fontFamily());
        QCOMPARE(title->property("color").value<QColor>(), Theme().text());
        const QImage frame = window->grabWindow();
        QCOMPARE(frame.pixelColor(4, 4), Theme().page());
        // For a person to look at, beside the test program.
        QVERIFY(frame.save(QDir(QCoreApplication::applicationDirPath())
                               .filePath(u"startup_failure_%1_%2.png"_s.arg(
                                   language, withCache ? u"services"_s : u"both"_s))));
        QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
    }

    void signedOutGoesFromTheSplashToSignIn() {
        QStringList prepared;
        QMetaObject::Connection preparing =
            connect(&TavrixNavigator::instance(), &TavrixNavigator::prepareRequested, this,
                    [&prepared](const QString &route) { prepared.append(route); });
        const auto stopRecording = qScopeGuard([&preparing] { QObject::disconnect(preparing); });
        QVERIFY(startApplication());
        QQuickWindow *window = m_app->qml().window();

        QTRY_VERIFY_WITH_TIMEOUT(findItem(window, u"splashAnimationWidget"_s) != nullptr, 10000);
        QVERIFY(shows(window, u"/"_s));
        // The player is made a frame after the page and reads the animation: the splash plays.
        const QPointer<QQuickItem> splash = findItem(window, u"splashAnimationWidget"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            splash.isNull() || splash->property("nominalMilliseconds").toInt() > 0, 5000);
        QVERIFY(!splash.isNull());
        QVERIFY(!splash->property("hasPlayerFailed").toBool());
        QTRY_VERIFY2_WITH_TIMEOUT(shows(window, u"/authentication"_s), describe(window).constData(),
                                  15000);
        // The data came before the splash's end: the sign-in page was built while it played.
        QCOMPARE(prepared, QStringList{u"/authentication"_s});
        // "/" stays underneath, without its splash.
        QCOMPARE(TavrixNavigator::instance().stack(), (QStringList{u"/"_s, u"/authentication"_s}));
        QCOMPARE(findItem(window, u"rootNavigator"_s)->property("depth").toInt(), 2);
        QCOMPARE(findItem(window, u"splashAnimationWidget"_s), nullptr);
        QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
    }

    void splashEndsWhenItsPlayerCannotShowTheAnimation_data() {
        QTest::addColumn<QString>("animation");
        QTest::addColumn<bool>("fails");
        QTest::newRow("the splash animation")
            << u"qrc:/Tavrix/tavrix_splash_animation.json"_s << false;
        QTest::newRow("a missing file") << u"qrc:/Tavrix/no_such_animation.json"_s << true;
    }

    void splashEndsWhenItsPlayerCannotShowTheAnimation() {
        QFETCH(QString, animation);
        QFETCH(bool, fails);
        QVERIFY(startApplication());
        // The splash reports to the loading controller, which the registration makes.
        QTRY_VERIFY_WITH_TIMEOUT(AppStartup::instance().isStarted(), 10000);
        QQmlEngine &engine = m_app->qml().engine();

        // A splash outside any window makes no player of its own: the one made here is its only.
        QQmlComponent splashComponent(&engine, QUrl(u"qrc:/Tavrix/SplashAnimationWidget.qml"_s));
        std::unique_ptr<QObject> splash(splashComponent.create());
        QVERIFY2(splash != nullptr, qPrintable(splashComponent.errorString()));
        QQmlComponent playerComponent(&engine, QUrl(u"qrc:/Tavrix/SplashAnimationPlayer.qml"_s));
        std::unique_ptr<QObject> player(playerComponent.createWithInitialProperties(
            {{u"splash"_s, QVariant::fromValue(splash.get())}, {u"source"_s, QUrl(animation)}}));
        QVERIFY2(player != nullptr, qPrintable(playerComponent.errorString()));

        if (fails) {
            // Reported at once, not after the fallback's eight seconds.
            QTRY_VERIFY_WITH_TIMEOUT(splash->property("hasEnded").toBool(), 2000);
            QVERIFY(splash->property("hasPlayerFailed").toBool());
            QCOMPARE(splash->property("nominalMilliseconds").toInt(), 0);
        } else {
            // 96 frames at 60 per second.
            QTRY_COMPARE_WITH_TIMEOUT(splash->property("nominalMilliseconds").toInt(), 1600, 5000);
            QVERIFY(!splash->property("hasPlayerFailed").toBool());
        }
    }

    void keptSessionOpensTheDashboard() {
        {
            // An earlier run signed the demo administrator in and kept the session.
            PluginsFixture earlier(m_app->services().baseUrl(), m_app->services().projectId());
            QVERIFY(earlier.isInitialized());
            QVERIFY(earlier.signIn(LocalServicesFixture::demoEmail(),
                                   LocalServicesFixture::demoPassword()));
        }
        QStringList prepared;
        QMetaObject::Connection preparing =
            connect(&TavrixNavigator::instance(), &TavrixNavigator::prepareRequested, this,
                    [&prepared](const QString &route) { prepared.append(route); });
        const auto stopRecording = qScopeGuard([&preparing] { QObject::disconnect(preparing); });
        QVERIFY(startApplication());
        QQuickWindow *window = m_app->qml().window();

        QTRY_VERIFY_WITH_TIMEOUT(findItem(window, u"splashAnimationWidget"_s) != nullptr, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(shows(window, u"/dashboard"_s), describe(window).constData(),
                                  15000);
        // Built while the splash played, once the kept session's administrator was read.
        QCOMPARE(prepared, QStringList{u"/dashboard"_s});
        QCOMPARE(TavrixNavigator::instance().stack(), (QStringList{u"/"_s, u"/dashboard"_s}));
        const auto &loading = controllerRegistry().find<LoadApplicationController>();
        QCOMPARE(loading.state()->admin()->user_ID.value_or(QString()),
                 LocalServicesFixture::demoAdminUid());
        QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
    }

    // Signed in on the sign-in screen, ended, started again on the same home: the kept session
    // opens the dashboard on the home page, its three columns (or their placeholders) on screen
    // at once, without a click, as after the sign-in itself.
    void aRestartWithTheKeptSessionShowsTheHomePage() {
        const auto homeShown = [this] {
            QQuickWindow *window = m_app->qml().window();
            return shownItem(window, u"homeContent"_s) != nullptr &&
                   shownItem(window, u"homeLeftColumn"_s) != nullptr &&
                   shownItem(window, u"homeMiddleColumn"_s) != nullptr &&
                   shownItem(window, u"homeRightColumn"_s) != nullptr;
        };
        // As in the host's view, pages built ahead are built a slice at a time between the
        // window's frames, not at once.
        const auto startLikeTheHost = [this] {
            if (!startShown(*m_app))
                return false;
            m_app->qml().engine().setIncubationController(
                m_app->qml().window()->incubationController());
            return true;
        };
        QVERIFY(startLikeTheHost());
        QVERIFY(signInAs(m_app->qml().window(), LocalServicesFixture::demoEmail(),
                         LocalServicesFixture::demoPassword()));
        QTRY_VERIFY2_WITH_TIMEOUT(shows(m_app->qml().window(), u"/dashboard"_s),
                                  describe(m_app->qml().window()).constData(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(homeShown(), 10000);
        QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
        m_app->stop();

        for (int start = 1; start <= 2; ++start) {
            QVERIFY(startLikeTheHost());
            QQuickWindow *window = m_app->qml().window();
            QTRY_VERIFY2_WITH_TIMEOUT(shows(window, u"/dashboard"_s), describe(window).constData(),
                                      15000);
            QCOMPARE(controllerRegistry().find<DashboardController>().state()->pageIndex(), 0);
            // The page shows with the dashboard, not a moment later when something else happens.
            QTRY_VERIFY_WITH_TIMEOUT(homeShown(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(shownItem(window, u"homeLeftPanel"_s) != nullptr, 15000);
            QVERIFY(screenshot(window, u"home-after-restart-%1"_s.arg(start)));
            QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
            m_app->stop();
        }
    }

    // The dashboard is built ahead while the splash plays, a slice at a time between frames; on
    // a busy machine the home's streams start, and the gym's document arrives, before that build
    // is over. No loader or repeater of the dashboard lets go of an item until it is: the home
    // page's columns made with their placeholders keep them, and change to their panels after.
    void aDashboardBuiltAheadLetsGoOfNoItemWhileItIsBuilt() {
        {
            PluginsFixture earlier(m_app->services().baseUrl(), m_app->services().projectId());
            QVERIFY(earlier.isInitialized());
            QVERIFY(earlier.signIn(LocalServicesFixture::demoEmail(),
                                   LocalServicesFixture::demoPassword()));
        }
        // Builds only when the test steps it, as the window's controller does between frames,
        // but one step at a time: an incubation asked to go on while a flag that is never set
        // holds makes one step (an object, a binding or a completion) and stops. A slice of a
        // millisecond took the home's left column and the rest of the home at once on a fast
        // machine, its Binding included, so that only a slow one (under the sanitizers) came to
        // the moment between them. Set before any event is handled (the dashboard is asked for
        // once the kept session's administrator has been read).
        QQmlIncubationController incubation;
        std::atomic<bool> goesOn = false;
        QQuickWindow *window = nullptr;
        QQuickItem *frame = nullptr;
        // The dashboard's build is under way; once it is done, the dashboard is taken out.
        const auto isBuildingDashboard = [&frame] {
            const QJSValue build =
                frame->property("preparedPages").value<QJSValue>().property(u"/dashboard"_s);
            return build.property(u"status"_s).toInt() == QQmlComponent::Loading;
        };
        ItemsLetGo letGo(isBuildingDashboard);
        const auto splashEndAwaited = [] {
            const auto *loading = controllerRegistry().findIfCreated<LoadApplicationController>();
            return loading != nullptr && loading->isSplashEndAwaited();
        };
        const auto madeWithPlaceholders = [&window] {
            QQuickItem *column = findBuiltItem(window->contentItem(), u"homeLeftColumn"_s);
            return column != nullptr && column->property("item").value<QObject *>() != nullptr;
        };
        QVERIFY(startApplication());
        m_app->qml().engine().setIncubationController(&incubation);
        window = m_app->qml().window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY_WITH_TIMEOUT(appFrame(window->contentItem()) != nullptr, 10000);
        frame = appFrame(window->contentItem());

        // The splash ends when the test says: whatever the machine's pace, the build is not
        // finished at once by the dashboard's opening.
        QTRY_VERIFY_WITH_TIMEOUT(
            findItem(window, u"splashAnimationWidget"_s) != nullptr && splashEndAwaited(), 10000);
        QQuickItem *splash = findItem(window, u"splashAnimationWidget"_s);
        QVERIFY(!splash->property("hasEnded").toBool());
        splash->setProperty("hasEnded", true);

        // Built a step at a time until the home's left column holds its placeholder (the first
        // of the three, many steps before the end), all within one turn of the event loop: no
        // frame has been drawn since the home controller was made, so its streams have not
        // started. The home's Binding that keeps the placeholders is not complete yet: it takes
        // effect only when the home's whole tree is.
        QTRY_VERIFY_WITH_TIMEOUT(isBuildingDashboard(), 10000);
        while (isBuildingDashboard() && !madeWithPlaceholders())
            incubation.incubateWhile(&goesOn);
        QVERIFY(madeWithPlaceholders());
        QVERIFY2(isBuildingDashboard(), "the dashboard's build ended with the left column");
        auto &loading = controllerRegistry().find<LoadApplicationController>();
        QQuickItem *dashboard = findBuiltItem(window->contentItem(), u"dashboardView"_s);
        QVERIFY(dashboard != nullptr);
        letGo.watch(dashboard);
        auto *home = controllerRegistry().findIfCreated<HomeController>();
        QVERIFY(home != nullptr);
        QVERIFY(home->state()->isLoading());

        // The build waits while the streams start and the gym's document arrives, and changes.
        QTRY_VERIFY_WITH_TIMEOUT(!home->state()->isLoading(), 15000);
        auto &dashboardController = controllerRegistry().find<DashboardController>();
        QTRY_VERIFY_WITH_TIMEOUT(dashboardController.gym().name.has_value(), 15000);
        // Built on, a step at a time, until the menu's entries are made.
        const auto menuMade = [&window] {
            return findBuiltItem(window->contentItem(), u"menuEntry5"_s) != nullptr;
        };
        while (isBuildingDashboard() && !menuMade()) {
            letGo.watch(dashboard);
            incubation.incubateWhile(&goesOn);
        }
        QVERIFY(menuMade());
        QVERIFY2(isBuildingDashboard(), "the dashboard's build ended with the menu");
        // The gym's invoices are switched on or off meanwhile: the menu's entries change.
        const QString gymPath = u"gyms/"_s + LocalServicesFixture::demoGym();
        std::optional<QJsonObject> gym = m_app->services().plainDocument(gymPath);
        QVERIFY(gym.has_value());
        const bool hadInvoices = dashboardController.gym().hasGenerateInvoiceOrFalse();
        gym->insert(u"hasGenerateInvoice"_s, !hadInvoices);
        QVERIFY(m_app->services().writeDocument(gymPath, *gym));
        QTRY_VERIFY_WITH_TIMEOUT(
            dashboardController.gym().hasGenerateInvoiceOrFalse() != hadInvoices, 15000);
        QVERIFY(isBuildingDashboard());

        // Then it goes on, a slice at a time, to its end.
        QVERIFY(QTest::qWaitFor(
            [&] {
                letGo.watch(dashboard);
                incubation.incubateFor(2);
                return !isBuildingDashboard();
            },
            tavrix::test::scaledMs(15000)));
        QVERIFY2(letGo.duringBuild.isEmpty(), qPrintable(letGo.duringBuild.join(u"; "_s)));
        // What is built from now on, between the window's frames as in the host.
        m_app->qml().engine().setIncubationController(window->incubationController());

        loading.onSplashAnimationEndEvent();
        QTRY_VERIFY2_WITH_TIMEOUT(shows(window, u"/dashboard"_s), describe(window).constData(),
                                  15000);
        // The placeholders went once the build was over.
        QTRY_VERIFY_WITH_TIMEOUT(shownItem(window, u"homeLeftPanel"_s) != nullptr, 15000);
        QVERIFY(letGo.count > 0);
        QVERIFY2(letGo.duringBuild.isEmpty(), qPrintable(letGo.duringBuild.join(u"; "_s)));
        QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
    }

    // A page built ahead of its route is built off the stack and unseen, is the very page the
    // route then shows, and is destroyed when popped, as the pages the stack makes are.
    void aPageBuiltAheadIsTheOneItsRouteShows() {
        QVERIFY(startApplication());
        QQuickWindow *window = m_app->qml().window();
        QTRY_VERIFY2_WITH_TIMEOUT(shows(window, u"/authentication"_s), describe(window).constData(),
                                  15000);
        const QString pageName = u"somethingWentWrongPage"_s;
        QCOMPARE(findBuiltItem(window->contentItem(), pageName), nullptr);

        QCOMPARE(TavrixNavigator::instance().prepare(u"/something-went-wrong"_s),
                 u"/something-went-wrong"_s);
        QTRY_VERIFY_WITH_TIMEOUT(findBuiltItem(window->contentItem(), pageName) != nullptr, 5000);
        const QPointer<QQuickItem> built = findBuiltItem(window->contentItem(), pageName);
        QVERIFY(!built->isVisible());
        QVERIFY(shows(window, u"/authentication"_s));
        QCOMPARE(TavrixNavigator::instance().stack(), (QStringList{u"/"_s, u"/authentication"_s}));
        // The route on top is not built again.
        QCOMPARE(TavrixNavigator::instance().prepare(u"/authentication"_s), QString());

        TavrixNavigator::instance().toNamed(u"/something-went-wrong"_s);
        QTRY_VERIFY2_WITH_TIMEOUT(shows(window, u"/something-went-wrong"_s),
                                  describe(window).constData(), 5000);
        QCOMPARE(currentPage(window), built.data());

        TavrixNavigator::instance().back();
        QTRY_VERIFY2_WITH_TIMEOUT(shows(window, u"/authentication"_s), describe(window).constData(),
                                  5000);
        QTRY_VERIFY(built.isNull());
        // The next opening builds the page anew, the stack's own way.
        TavrixNavigator::instance().toNamed(u"/something-went-wrong"_s);
        QTRY_VERIFY2_WITH_TIMEOUT(shows(window, u"/something-went-wrong"_s),
                                  describe(window).constData(), 5000);
        QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
    }

    void tryAgainOnTheErrorPageLoadsAgain() {
        QVERIFY(startApplication());
        QQuickWindow *window = m_app->qml().window();
        QTRY_VERIFY2_WITH_TIMEOUT(shows(window, u"/authentication"_s), describe(window).constData(),
                                  15000);
        const auto &loading = controllerRegistry().find<LoadApplicationController>();
        QSignalSpy configs(loading.state(), &LoadApplicationState::configFileChanged);

        TavrixNavigator::instance().toNamed(u"/something-went-wrong"_s);
        QTRY_VERIFY2_WITH_TIMEOUT(shows(window, u"/something-went-wrong"_s),
                                  describe(window).constData(), 5000);
        QQuickItem *button = findItem(window, u"tryAgainButton"_s);
        QVERIFY(button != nullptr);
        QTest::mouseClick(
            window, Qt::LeftButton, {},
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());

        // The loading page takes the error page's place and shows the splash again...
        QTRY_VERIFY2_WITH_TIMEOUT(shows(window, u"/"_s), describe(window).constData(), 5000);
        QCOMPARE(TavrixNavigator::instance().stack(),
                 (QStringList{u"/"_s, u"/authentication"_s, u"/"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(findItem(window, u"splashAnimationWidget"_s) != nullptr, 5000);
        // ...loads again, and navigates once more.
        QTRY_COMPARE_WITH_TIMEOUT(configs.size(), 1, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(shows(window, u"/authentication"_s), describe(window).constData(),
                                  15000);
        QCOMPARE(TavrixNavigator::instance().stack(),
                 (QStringList{u"/"_s, u"/authentication"_s, u"/"_s, u"/authentication"_s}));
        QVERIFY2(m_app->qml().warnings().isEmpty(), qPrintable(m_app->qml().warningText()));
    }
};

QTEST_MAIN(TestAppStartup)
#include "tst_app_startup.moc"
