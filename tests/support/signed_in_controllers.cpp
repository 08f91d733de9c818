/*
 * Sets up the application's controllers without views over local services. `startPlugins` points
 * the environment at the services, starts the plug-ins fixture, hands its registry to
 * `PlatformPlugins` and opens the cache store. `startSignedIn` or `startSignedOut` then runs the
 * dependency-injection registration, with or without a prior sign-in. `signInFromScreen` and
 * `waitForLoadedData` poll the navigator and the loading controller, and the admin helpers read or
 * override the signed-in administrator through the user controller. `m_started` marks that the
 * registry was installed, so `stop` undoes it once.
 */
#include "signed_in_controllers.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include "composition/tavrix_di.h"
#include "core/cache_manager/init_cache.h"
#include "core/common_controllers/user_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/interface_language/interface_language.h"
#include "core/platform_plugins/platform_plugins.h"
#include "core/router/authentication_guard_controller.h"
#include "core/router/tavrix_navigator.h"
#include "features/application/presentation/load_application_controller.h"
#include "features/authentication/presentation/authentication_controller.h"
#include "task_result.h"
#include "tavrix/platform/service_settings.h"
#include "test_time.h"

using namespace Qt::StringLiterals;
namespace settings = tavrix::platform::settings;

SignedInControllers::SignedInControllers(LocalServicesFixture::Options options)
    : m_services(std::move(options)) {
}

SignedInControllers::~SignedInControllers() {
    stop();
}

bool SignedInControllers::startPlugins() {
    // Invalid services end the start here, before any environment change, so `stop` has nothing to
    // undo.
    if (!m_services.isValid())
        return false;
    // The backend client finds the services as the application's start-up does; the plug-ins are
    // told their project.
    qunsetenv(settings::kProjectId.environment);
    qputenv(settings::kLocalServicesUrl.environment, m_services.baseUrl().toEncoded());
    m_plugins = std::make_unique<PluginsFixture>(m_services);
    if (!m_plugins->isInitialized())
        return false;
    PlatformPlugins::setRegistry(&m_plugins->registry());
    // Set before the cache opens, so even when opening it fails, `stop` still resets the
    // registries and unsets the address.
    m_started = true;
    // The member cache's store, opened as the start-up opens it before the registration.
    return QCoro::waitFor(initCache()).hasValue();
}

bool SignedInControllers::startSignedIn(const QString &email, const QString &password) {
    // The sign-in happens before the registration; if the start or the sign-in fails, the method
    // returns before `initDependencyInjection`, and `stop` still clears whatever `startPlugins`
    // set up.
    if (!startPlugins() || !m_plugins->signIn(email, password))
        return false;
    TavrixDI::instance().initDependencyInjection();
    return true;
}

bool SignedInControllers::startSignedOut() {
    if (!startPlugins())
        return false;
    TavrixDI::instance().initDependencyInjection();
    // Checked first so that an `AuthenticationGuardController` the registration already put in is
    // kept, and no second one is made.
    if (!controllerRegistry().isRegistered<AuthenticationGuardController>()) {
        controllerRegistry().put(
            std::make_unique<AuthenticationGuardController>(PlatformPlugins::authentication()));
    }
    // A failed language switch ends the start before the toasts are set up and the routes are
    // shown.
    if (!injector().get<InterfaceLanguage>().switchTo(u"en"_s).hasValue())
        return false;
    CustomSnackBar::instance().init();
    TavrixNavigator::instance().toNamed(u"/"_s);
    TavrixNavigator::instance().toNamed(u"/authentication"_s);
    return true;
}

bool SignedInControllers::signInFromScreen(const QString &email, const QString &password) {
    // Fires the sign-in event and then polls the route while `qWaitFor` runs the event loop. It
    // waits up to 10 s times the time scale, for example 20 s at scale 2.
    controllerRegistry().find<AuthenticationController>().onSignInEvent(email, password);
    return QTest::qWaitFor(
        [] { return TavrixNavigator::instance().currentRoute() == u"/dashboard"_s; },
        tavrix::test::scaledMs(10000));
}

bool SignedInControllers::waitForLoadedData() {
    auto &loading = controllerRegistry().find<LoadApplicationController>();
    // Polls for up to 15 s, scaled. `m_admin` is copied only on success, so after a timeout
    // `admin()` keeps its earlier value.
    if (!QTest::qWaitFor([&loading] { return loading.isDataLoaded(); },
                         tavrix::test::scaledMs(15000)))
        return false;
    m_admin = users().admin();
    return true;
}

std::optional<AdminModel> SignedInControllers::storedAdmin(const QString &uid) {
    // `taskResult` runs the read to its end. A failed read, a missing document and a document that
    // does not parse into an `AdminModel` all give `nullopt`.
    const auto admin = taskResult(m_plugins->database().get(u"admins/"_s + uid));
    if (!admin || !admin->exists)
        return std::nullopt;
    auto parsed = AdminModel::fromDocument(admin->data);
    if (!parsed.hasValue())
        return std::nullopt;
    return std::move(parsed).value();
}

bool SignedInControllers::useStoredAdmin(const QString &uid) {
    const auto admin = storedAdmin(uid);
    if (!admin)
        return false;
    // Both the controller and `m_admin` take this administrator, so a later `useAdmin` starts from
    // it.
    users().setAdmin(*admin);
    m_admin = *admin;
    return true;
}

UserController &SignedInControllers::users() {
    return controllerRegistry().find<UserController>();
}

void SignedInControllers::useAdmin(const std::function<void(AdminModel &)> &change) {
    // Works on a copy, so `m_admin` stays as found and every call starts from it again. Two calls
    // with different changes do not add up; each undoes the last.
    AdminModel admin = m_admin;
    if (change)
        change(admin);
    users().setAdmin(admin);
}

void SignedInControllers::stop() {
    if (!m_started)
        return;
    m_started = false;
    // `m_started` is cleared first, so a second call, such as the destructor's, returns at once.
    // The controller registry is reset before the injector, and the platform registry is cleared
    // after both.
    controllerRegistry().reset();
    injector().reset();
    PlatformPlugins::setRegistry(nullptr);
    qunsetenv(settings::kLocalServicesUrl.environment);
}
