#include "features/application/presentation/load_application_controller.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include "core/async/start_task.h"
#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/interface_language/interface_language.h"
#include "core/logger/logger_mixin.h"
#include "core/router/tavrix_routes.h"
#include "localization/app_localizations.h"

TAVRIX_LOGGING_CATEGORY(lcLoadApplicationController,
                        "tavrix.application.load_application_controller")

using namespace Qt::StringLiterals;

namespace {

const QSet<QString> supportedLanguageCodes{u"en"_s, u"hu"_s, u"ro"_s};

} // namespace

PackageInfo PackageInfo::fromVersionText(const QString &text) {
    const qsizetype plus = text.indexOf(u'+');
    if (plus < 0)
        return {text, QString()};
    return {text.left(plus), text.mid(plus + 1)};
}

LoadApplicationController::LoadApplicationController(Parts parts,
                                                     LoadApplicationRepository &repository,
                                                     std::unique_ptr<LoadApplicationState> state,
                                                     QObject *parent)
    : Controller(parent)
    , m_parts(std::move(parts))
    , m_repository(repository)
    , m_state(std::move(state)) {
    if (!m_parts.afterNextFrame) {
        m_parts.afterNextFrame = [this](const QString &, std::function<void()> step) {
            QTimer::singleShot(0, this, std::move(step));
        };
    }
    QJSEngine::setObjectOwnership(m_state.get(), QJSEngine::CppOwnership);
}

LoadApplicationController::~LoadApplicationController() = default;

void LoadApplicationController::onReady() {
    if (m_hasStarted)
        return;
    m_hasStarted = true;
    m_isSplashEndAwaited = true;
    Q_EMIT isSplashEndAwaitedChanged();
    startTask(loadApp(), lcLoadApplicationController(), u"loadApp"_s);
}

void LoadApplicationController::onClose() {
    m_isSplashEndAwaited = false;
}

QLocale LoadApplicationController::resolveLocale(const QLocale &deviceLocale,
                                                 const QString &storedCode) {
    if (supportedLanguageCodes.contains(storedCode))
        return QLocale(storedCode);
    // QLocale maps deprecated subtags ("mo" reads as Romanian).
    const QString deviceCode = QLocale::languageToCode(deviceLocale.language());
    if (supportedLanguageCodes.contains(deviceCode))
        return QLocale(deviceCode);
    return QLocale(u"en"_s);
}

QCoro::Task<> LoadApplicationController::loadApp() {
    QPointer<LoadApplicationController> self(this);
    m_state->setIsLoading(true);

    // The data sources log their failures; the start goes on with nobody signed in and the
    // configuration's defaults.
    const AdminModel admin = (co_await m_repository.loadUsersState()).valueOr(AdminModel{});
    if (!self)
        co_return;
    const ConfigFileModel config =
        (co_await m_repository.getConfigFile()).valueOr(ConfigFileModel::defaults());
    if (!self)
        co_return;
    // No version known counts as "nothing", which differs from every targeted version.
    std::optional<PackageInfo> packageInfo;
    if (!m_parts.versionText.isEmpty())
        packageInfo = PackageInfo::fromVersionText(m_parts.versionText);

    const QString storedCode = m_parts.preferences.getLocaleCode().valueOr(QString());
    const QLocale locale = resolveLocale(QLocale::system(), storedCode);
    // Switches every text at once and replaces the registered text set.
    const auto switched =
        m_parts.interfaceLanguage.switchTo(QLocale::languageToCode(locale.language()));
    if (!switched.hasValue())
        qCWarning(lcLoadApplicationController)
            << "The interface language could not be set:" << switched.error().message;

    m_state->setPackageInfo(packageInfo);
    m_state->setConfigFile(config);
    m_state->setAdmin(admin);
    const std::optional<QString> runningVersion =
        packageInfo ? std::optional<QString>(packageInfo->version) : std::nullopt;
    if (isWindowsUpdateOffered(runningVersion, config))
        m_state->setIsWindowsUpdate(true);

    m_isDataLoaded = true;
    // The splash still plays: the page it hands over to is built meanwhile, so that it shows
    // at once when the splash ends.
    if (!m_isSplashFinished)
        m_parts.prepare(applicationRoute(admin));
    navigateWhenReady();
}

void LoadApplicationController::onSplashAnimationEndEvent() {
    m_isSplashFinished = true;
    // Later, not from inside the splash's own signal: navigating removes the splash view.
    QMetaObject::invokeMethod(this, &LoadApplicationController::navigateWhenReady,
                              Qt::QueuedConnection);
}

void LoadApplicationController::navigateWhenReady() {
    if (!m_isDataLoaded || !m_isSplashFinished || m_hasNavigated)
        return;
    m_hasNavigated = true;
    QElapsedTimer handOver;
    handOver.start();
    // The next page is on its way before the splash is let go, so that the splash stays on
    // screen until that page covers it.
    m_parts.navigate(applicationRoute(m_state->admin()));
    m_state->setIsLoading(false);
    m_parts.afterNextFrame(u"handOver"_s, [handOver] {
        // The start-up benchmark reads this line.
        qCInfo(lcLoadApplicationController).noquote()
            << u"First frame after the splash: %1 ms after its end"_s.arg(
                   double(handOver.nsecsElapsed()) / 1e6, 0, 'f', 1);
    });
}

QString LoadApplicationController::applicationRoute(const std::optional<AdminModel> &admin) {
    // Only an absent id sends to sign-in; an empty one still opens the dashboard.
    if (!admin || !admin->user_ID)
        return TavrixRoutes::authentication;
    return TavrixRoutes::dashboard;
}

void LoadApplicationController::onTryAgainEvent() {
    if (!m_hasNavigated)
        return;
    m_isDataLoaded = false;
    m_isSplashFinished = false;
    m_hasNavigated = false;
    // The loading page shows the splash again before it is back on top.
    m_state->setIsLoading(true);
    m_parts.replaceTop(TavrixRoutes::initial);
    startTask(loadApp(), lcLoadApplicationController(), u"loadApp"_s);
}

void LoadApplicationController::onPageCreatedEvent() {
    InterfaceLanguage &language = m_parts.interfaceLanguage;
    m_parts.afterNextFrame(u"loadingPageTextSet"_s, [&language] {
        // The start-up benchmark waits for this line.
        qCInfo(lcLoadApplicationController) << "First frame of the loading page";
        // Registers the text set when there is none yet; with one in place, switching to the
        // language already shown changes nothing.
        const auto registered = language.switchTo(language.code());
        if (!registered.hasValue())
            qCWarning(lcLoadApplicationController)
                << "No text set could be registered:" << registered.error().message;
    });
}
