#include "composition/app_startup.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

#include "composition/registrations.h"
#include "composition/tavrix_di.h"
#include "core/cache_manager/init_cache.h"
#include "core/cache_manager/local_box_store.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/interface_language/interface_language.h"
#include "core/platform_plugins/platform_plugins.h"
#include "core/router/tavrix_routes.h"
#include "core/tavrix_configuration_params/tavrix_config_params.h"
#include "tavrix/platform/service_settings.h"

Q_LOGGING_CATEGORY(lcStartup, "tavrix.main.startup")

using namespace Qt::StringLiterals;

AppStartup &AppStartup::instance() {
    static AppStartup startup;
    return startup;
}

AppStartup *AppStartup::create(QQmlEngine *, QJSEngine *) {
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void AppStartup::attachWindow(QQuickWindow *window) {
    if (window == nullptr || m_window == window)
        return;
    m_window = window;
    controllerRegistry().setFrameWindow(window);
    preloadFirstViews();
    Q_EMIT windowAttached();
}

void AppStartup::preloadFirstViews() {
    if (m_engine == nullptr || m_window == nullptr || !m_preloads.empty() || m_isStarted)
        return;
    // The root view is loaded by now, so these do not hold it up; they load on the engine's
    // own thread while the steps below run, and the root view finds them ready.
    QList<QUrl> views{QUrl(u"qrc:/Tavrix/MyApp.qml"_s)};
    if (const auto first = TavrixRoutes::find(TavrixRoutes::initial))
        views.append(first->page);
    for (const QUrl &view : views)
        m_preloads.append(new QQmlComponent(m_engine, view, QQmlComponent::Asynchronous, m_engine));
}

void AppStartup::preloadHandOverPages() {
    if (m_engine == nullptr || !m_handOverPages.empty())
        return;
    for (const QString &route : {TavrixRoutes::authentication, TavrixRoutes::dashboard}) {
        const auto page = TavrixRoutes::find(route);
        if (!page)
            continue;
        auto *component =
            new QQmlComponent(m_engine, page->page, QQmlComponent::Asynchronous, m_engine);
        // Said now rather than when the page is asked for.
        connect(component, &QQmlComponent::statusChanged, this,
                [component](QQmlComponent::Status status) {
                    if (status == QQmlComponent::Error)
                        qCWarning(lcStartup).noquote()
                            << "A page could not be prepared:" << component->errorString();
                });
        m_handOverPages.append(component);
    }
}

void AppStartup::releasePreloads() {
    for (const QPointer<QQmlComponent> &preload : std::exchange(m_preloads, {}))
        delete preload.data();
}

QCoro::Task<> AppStartup::run(QQmlEngine *engine, QFuture<void> settingsReady) {
    QPointer<AppStartup> self(this);
    QPointer<QQmlEngine> qmlEngine(engine);
    m_engine = engine;
    preloadFirstViews();

    // The member cache's store is opened on its own thread from now on, while the root view
    // loads; its step below still completes in its place.
    QCoro::Task<Result<void>> cacheOpening = initCache();

    // 1. The UI binding: the root window exists, so frames can pace what follows.
    if (m_window == nullptr)
        co_await qCoro(this, &AppStartup::windowAttached);
    if (!self)
        co_return;
    complete(u"uiBinding"_s);

    // 2. The configuration of this run, once the host has settled it.
    if (!settingsReady.isFinished()) {
        co_await settingsReady;
        if (!self)
            co_return;
    }
    const TavrixConfigParams params = TavrixConfigParams::production();
    const TavrixServiceAddresses addresses = TavrixServiceAddresses::current();
    // The host could not start the local services in their folder: nothing would answer.
    const QString failedServicesFolder = tavrix::platform::ServiceSettings::value(
        tavrix::platform::settings::kLocalServicesFailedFolder);
    complete(u"configuration"_s);

    // 3. The hosted services' default application, with options 1 to 7.
    auto *core = PlatformPlugins::hostedCore();
    if (core == nullptr) {
        fail(u"The hosted services' core plug-in is not registered."_s);
        co_return;
    }
    const auto initialised =
        co_await core->initializeApp(params.hostedAppOptions(), addresses.hostedEndpoints);
    if (!self)
        co_return;
    if (!initialised.hasValue()) {
        fail(u"The hosted services could not be initialised: "_s + initialised.error().message);
        co_return;
    }
    complete(u"hostedServices"_s);

    // 4. The local store of the member cache.
    const auto cache = co_await std::move(cacheOpening);
    if (!self)
        co_return;
    if (!failedServicesFolder.isEmpty()) {
        // Said together: a home that cannot be written stops both, and the person should not
        // mend one folder only to meet the other at the next start.
        m_failedServicesFolder = failedServicesFolder;
        QString message =
            u"The local services cannot keep their data in \""_s + failedServicesFolder + u"\"."_s;
        if (!cache.hasValue()) {
            m_failedCacheFolder = QDir::toNativeSeparators(
                QFileInfo(injector().get<LocalBoxStore>().filePath()).absolutePath());
            message += u" "_s + cache.error().message;
        }
        prepareFailureLanguage();
        fail(message);
        co_return;
    }
    if (!cache.hasValue()) {
        // The cache only saves reloading the member lists: the application runs without it.
        qCWarning(lcStartup).noquote()
            << "Running without the member cache:" << cache.error().message;
    }
    complete(u"localStore"_s);

    // 5. Every service and controller; the four start-up controllers are made here and their
    //    ready steps wait for the root view's first frame.
    TavrixDI::instance().initDependencyInjection();
    // Views change language at once: a switch re-evaluates every text of this engine.
    if (qmlEngine != nullptr)
        injector().get<InterfaceLanguage>().attachEngine(qmlEngine);
    complete(u"registration"_s);

    // 6. The root view, whose first frame initialises the toast service.
    afterNextFrame(u"toastService"_s, [] { CustomSnackBar::instance().init(); });
    afterNextFrame(u"handOverPages"_s, [this] { preloadHandOverPages(); });
    m_isStarted = true;
    Q_EMIT isStartedChanged();
    releasePreloads();
    complete(u"rootView"_s);
}

void AppStartup::afterNextFrame(const QString &name, std::function<void()> step) {
    m_postFrameSteps.append({name, std::move(step)});
    if (m_frameConnection)
        return;
    if (m_window == nullptr) {
        m_frameConnection = connect(
            this, &AppStartup::windowAttached, this, [this] { runPostFrameSteps(); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    // Once the frame is on screen; queued from the render thread, after the controller
    // registry's own connection to the same frame: the controllers' ready steps run first.
    m_frameConnection =
        connect(m_window, &QQuickWindow::frameSwapped, this, &AppStartup::runPostFrameSteps,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    m_window->update();
}

void AppStartup::runPostFrameSteps() {
    QObject::disconnect(m_frameConnection);
    m_frameConnection = {};
    const auto steps = std::exchange(m_postFrameSteps, {});
    for (const auto &[name, step] : steps) {
        if (m_postFrameObserver)
            m_postFrameObserver(name);
        step();
    }
}

void AppStartup::setPostFrameObserver(std::function<void(const QString &)> observer) {
    m_postFrameObserver = std::move(observer);
}

void AppStartup::complete(const QString &step) {
    m_completedSteps.append(step);
    qCDebug(lcStartup) << "Start-up step done:" << step;
}

void AppStartup::fail(const QString &message) {
    qCCritical(lcStartup).noquote() << message;
    m_failure = message;
    Q_EMIT failureChanged();
}

void AppStartup::prepareFailureLanguage() {
    if (!injector().isRegistered<InterfaceLanguage>())
        registerLanguage(injector());
    InterfaceLanguage &language = injector().get<InterfaceLanguage>();
    if (const Result<> applied =
            language.applyPreferredLanguage(injector().get<AppLocalPreferences>());
        !applied)
        qCWarning(lcStartup).noquote()
            << "The chosen language is not shown:" << applied.error().message;
    if (m_engine != nullptr)
        language.attachEngine(m_engine);
}

void AppStartup::reset() {
    QObject::disconnect(m_frameConnection);
    m_frameConnection = {};
    m_postFrameSteps.clear();
    m_window = nullptr;
    releasePreloads();
    for (const QPointer<QQmlComponent> &page : std::exchange(m_handOverPages, {}))
        delete page.data();
    m_engine = nullptr;
    m_completedSteps.clear();
    m_postFrameObserver = {};
    const bool wasStarted = std::exchange(m_isStarted, false);
    if (wasStarted)
        Q_EMIT isStartedChanged();
    m_failedCacheFolder.clear();
    m_failedServicesFolder.clear();
    if (!std::exchange(m_failure, {}).isEmpty())
        Q_EMIT failureChanged();
}
