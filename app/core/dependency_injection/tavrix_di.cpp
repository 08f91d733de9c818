/*
 * Registers every service and controller of the application at start-up, in a fixed order:
 * third-party services, data sources, states, repositories, then controllers built now and
 * controllers built on first lookup. Services go into `injector()` in three forms: single
 * instances handed over already built, lazy single instances whose lambda runs when first asked
 * for, and factories whose lambda runs on every `create`. Controllers go into
 * `controllerRegistry()`, either built here or through `lazyPut` lambdas. A lambda resolves its
 * dependencies only when it runs, but code that builds at once needs everything it uses registered
 * before it. Tests can register their own `Clock`, `QSettings` and `LocalBoxStore` before
 * `initDependencyInjection`, and those are kept.
 */
#include "tavrix_di.h"

#include <memory>

#include <QSettings>

#include "app_local_preferences.h"
#include "authentication_controller.h"
#include "authentication_guard_controller.h"
#include "authentication_repository_impl.h"
#include "clock.h"
#include "controller_registry.h"
#include "dashboard_controller.h"
#include "details_controller.h"
#include "details_datasource.h"
#include "details_repository_impl.h"
#include "get_user_data_source.h"
#include "home_controller.h"
#include "home_page_datasource.h"
#include "home_page_repository_impl.h"
#include "home_state.h"
#include "interface_language.h"
#include "load_application_controller.h"
#include "load_application_datasource.h"
#include "load_application_repository_impl.h"
#include "local_box_store.h"
#include "logistics_controller.h"
#include "logistics_state.h"
#include "members_cache_storage_datasource.h"
#include "notification_center.h"
#include "out_of_signal_controller.h"
#include "platform_plugins.h"
#include "profile_controller.h"
#include "profile_repository_impl.h"
#include "service_registry.h"
#include "tavrix_http_client.h"
#include "transform_date_controller.h"
#include "update_data_controller.h"
#include "update_installer.h"
#include "user_controller.h"

using namespace Qt::StringLiterals;

// A function-local static gives one instance per process, built on the first call; the private
// constructor leaves this as the only way to get one.
TavrixDI &TavrixDI::instance() {
    static TavrixDI di;
    return di;
}

// The order matters: `injectControllers` builds controllers at once and calls `get`/`create` on
// preferences, the interface language, `LoadApplicationRepository` and `LoadApplicationState`, so
// those groups must already be registered.
void TavrixDI::initDependencyInjection() {
    // Runs first because `InterfaceLanguage` is built inside it, and the later lambdas ask for
    // `Clock`, `QSettings` and `TavrixHttpClient`.
    injectThirdPartyDependency();
    injectDatasources();
    injectStates();
    injectRepositories();
    injectControllers();
    injectLazyControllers();
}

void TavrixDI::injectThirdPartyDependency() {
    // A test fixes "now" by registering its own clock before the registration runs; what is
    // built here holds the clock, so it is never replaced afterwards.
    if (!injector().isRegistered<Clock>())
        injector().registerSingleton<Clock>(std::make_unique<SystemClock>());
    // Asks for the `Clock` registered just above, so it gets the test's clock when one was
    // registered first.
    injector().registerLazySingleton<TransformDateController>(
        [] { return std::make_unique<TransformDateController>(injector().get<Clock>()); });
    // The preference store: the user's own file, apart from the configuration settings. A test
    // may register a store of its own first.
    if (!injector().isRegistered<QSettings>()) {
        // The INI format in the user scope, with organisation "tavrix" and application
        // "preferences"; `QSettings` derives the file path from these.
        injector().registerSingleton<QSettings>(std::make_unique<QSettings>(
            QSettings::IniFormat, QSettings::UserScope, u"tavrix"_s, u"preferences"_s));
    }
    // Receives a pointer to the registered `QSettings` and takes no ownership of it; the registry
    // keeps the settings object.
    injector().registerLazySingleton<AppLocalPreferences>(
        [] { return std::make_unique<AppLocalPreferences>(&injector().get<QSettings>()); });
    // Built at once: it installs the texts of the system's language (registering the first
    // `AppLocalizations`) before any view or controller asks for a text.
    injector().registerSingleton<InterfaceLanguage>(
        std::make_unique<InterfaceLanguage>(injector()));
    // The first data source that calls the backend builds it.
    injector().registerLazySingleton<TavrixHttpClient>(
        [] { return std::make_unique<TavrixHttpClient>(); });
}

// Each data source is a lazy single instance.
void TavrixDI::injectDatasources() {
    // The local store of named boxes, in the documents folder; a test may register one of its
    // own first.
    if (!injector().isRegistered<LocalBoxStore>()) {
        injector().registerLazySingleton<LocalBoxStore>(
            [] { return std::make_unique<LocalBoxStore>(LocalBoxStore::defaultFilePath()); });
    }
    // Shares the one `LocalBoxStore` and `Clock` with every other user of those services.
    injector().registerLazySingleton<MembersCacheStorageDatasource>([] {
        return std::make_unique<MembersCacheStorageDatasource>(injector().get<LocalBoxStore>(),
                                                               injector().get<Clock>());
    });
    // According to the note above, this is the lookup that first builds the HTTP client.
    injector().registerLazySingleton<NotificationCenter>(
        [] { return std::make_unique<NotificationCenter>(injector().get<TavrixHttpClient>()); });
    // A single shared instance used by the authentication, profile and loading data sources.
    injector().registerLazySingleton<GetUserDataSource>(
        [] { return std::make_unique<GetUserDataSource>(PlatformPlugins::documentDatabase()); });
    injector().registerLazySingleton<AuthenticationDatasource>([] {
        return std::make_unique<AuthenticationDatasource>(PlatformPlugins::authentication(),
                                                          injector().get<GetUserDataSource>());
    });
    // Has no dependencies, so its lambda can run at any time.
    injector().registerLazySingleton<DetailsDatasource>(
        [] { return std::make_unique<DetailsDatasource>(); });
    injector().registerLazySingleton<ProfileDatasource>([] {
        return std::make_unique<ProfileDatasource>(PlatformPlugins::documentDatabase(),
                                                   PlatformPlugins::authentication(),
                                                   injector().get<GetUserDataSource>());
    });
    // Needs `Clock` and `TransformDateController`, both registered by
    // `injectThirdPartyDependency`.
    injector().registerLazySingleton<HomePageDatasource>([] {
        return std::make_unique<HomePageDatasource>(PlatformPlugins::documentDatabase(),
                                                    injector().get<Clock>(),
                                                    injector().get<TransformDateController>());
    });
    injector().registerLazySingleton<LoadApplicationDatasource>([] {
        return std::make_unique<LoadApplicationDatasource>(injector().get<GetUserDataSource>());
    });
}

// Each state is a factory, so that every controller built gets a state of its own.
void TavrixDI::injectStates() {
    // A factory: each `create<HomeState>()` returns a new state, so two builds of a controller
    // never share state.
    injector().registerFactory<HomeState>([] { return std::make_unique<HomeState>(); });
    injector().registerFactory<LogisticsState>([] { return std::make_unique<LogisticsState>(); });
    injector().registerFactory<AuthenticationState>(
        [] { return std::make_unique<AuthenticationState>(); });
    injector().registerFactory<ResetPasswordState>(
        [] { return std::make_unique<ResetPasswordState>(); });
    injector().registerFactory<DetailsState>([] { return std::make_unique<DetailsState>(); });
    injector().registerFactory<DashboardState>([] { return std::make_unique<DashboardState>(); });
    injector().registerFactory<ProfileState>([] { return std::make_unique<ProfileState>(); });
    injector().registerFactory<LoadApplicationState>(
        [] { return std::make_unique<LoadApplicationState>(); });
}

// Each repository is a lazy single instance under its abstract type.
void TavrixDI::injectRepositories() {
    // Callers ask for the abstract `HomePageRepository` and receive the implementation; replacing
    // the implementation only means changing this lambda.
    injector().registerLazySingleton<HomePageRepository>([] {
        return std::make_unique<HomePageRepositoryImpl>(injector().get<HomePageDatasource>());
    });
    injector().registerLazySingleton<AuthenticationRepository>([] {
        return std::make_unique<AuthenticationRepositoryImpl>(
            injector().get<AuthenticationDatasource>());
    });
    injector().registerLazySingleton<DetailsRepository>([] {
        return std::make_unique<DetailsRepositoryImpl>(injector().get<DetailsDatasource>());
    });
    injector().registerLazySingleton<ProfileRepository>([] {
        return std::make_unique<ProfileRepositoryImpl>(injector().get<ProfileDatasource>());
    });
    injector().registerLazySingleton<LoadApplicationRepository>([] {
        return std::make_unique<LoadApplicationRepositoryImpl>(
            injector().get<LoadApplicationDatasource>());
    });
}

// Controllers built now; permanent ones survive every removal.
void TavrixDI::injectControllers() {
    // Put with the registry's default lifetime, unlike the three controllers below, which are
    // marked `Permanent`.
    controllerRegistry().put(
        std::make_unique<AuthenticationGuardController>(PlatformPlugins::authentication()));
    controllerRegistry().put(std::make_unique<UserController>(),
                             ControllerRegistry::Lifetime::Permanent);
    // Built now, with a fresh state from the factory. `navigate` and `replaceTop` are left empty,
    // and the version text comes from the `TAVRIX_VERSION_TEXT` macro.
    controllerRegistry().put(std::make_unique<LoadApplicationController>(
                                 LoadApplicationController::Parts{
                                     .preferences = &injector().get<AppLocalPreferences>(),
                                     .interfaceLanguage = &injector().get<InterfaceLanguage>(),
                                     .navigate = {},
                                     .replaceTop = {},
                                     .versionText = QStringLiteral(TAVRIX_VERSION_TEXT),
                                 },
                                 injector().get<LoadApplicationRepository>(),
                                 injector().create<LoadApplicationState>()),
                             ControllerRegistry::Lifetime::Permanent);
    // Permanent, and built with the platform's connectivity plugin.
    controllerRegistry().put(
        std::make_unique<OutOfSignalController>(PlatformPlugins::connectivity()),
        ControllerRegistry::Lifetime::Permanent);
}

// Controllers built at their first lookup and re-built after a removal.
void TavrixDI::injectLazyControllers() {
    // Runs at each build of the controller: the repository is the shared one, while the state is
    // new each time.
    controllerRegistry().lazyPut<HomeController>([] {
        return std::make_unique<HomeController>(injector().get<HomePageRepository>(),
                                                injector().create<HomeState>());
    });
    controllerRegistry().lazyPut<LogisticsController>(
        [] { return std::make_unique<LogisticsController>(injector().create<LogisticsState>()); });
    // Authentication and password reset share one `AuthenticationRepository` instance, but each
    // gets its own state.
    controllerRegistry().lazyPut<AuthenticationController>([] {
        return std::make_unique<AuthenticationController>(
            injector().get<AuthenticationRepository>(), injector().create<AuthenticationState>());
    });
    controllerRegistry().lazyPut<ResetPasswordController>([] {
        return std::make_unique<ResetPasswordController>(injector().get<AuthenticationRepository>(),
                                                         injector().create<ResetPasswordState>());
    });
    // The lambda `offer` is handed to the dashboard itself, not its result, so the lookup inside
    // happens only when `offer` is called.
    controllerRegistry().lazyPut<DashboardController>([] {
        // The offer is the one the permanent loading controller decided at start-up.
        auto offer = []() -> UpdateOffer {
            // `findIfCreated` only looks and never builds, so this lookup cannot start the loading
            // controller.
            const auto *loading = controllerRegistry().findIfCreated<LoadApplicationController>();
            // With no loading controller, the offer is a default-constructed `UpdateOffer`.
            if (loading == nullptr)
                return {};
            // Example: a state saying it is a Windows update, with a download URL, yields `{true,
            // <that url>}`.
            return {loading->state()->isWindowsUpdate(), loading->state()->downloadUpdateUrl()};
        };
        // Each build of the dashboard gets a new `UpdateInstaller` and a new state.
        return std::make_unique<DashboardController>(offer, std::make_shared<UpdateInstaller>(),
                                                     injector().create<DashboardState>());
    });
    // Finds the home controller when built (building it when it is not alive).
    controllerRegistry().lazyPut<DetailsController>([] {
        return std::make_unique<DetailsController>(injector().get<DetailsRepository>(),
                                                   injector().create<DetailsState>());
    });
    // Has no dependencies.
    controllerRegistry().lazyPut<UpdateDataController>(
        [] { return std::make_unique<UpdateDataController>(); });
    // Also receives the shared `AppLocalPreferences`, by the reference that `get` returns.
    controllerRegistry().lazyPut<ProfileController>([] {
        return std::make_unique<ProfileController>(injector().get<ProfileRepository>(),
                                                   injector().create<ProfileState>(),
                                                   injector().get<AppLocalPreferences>());
    });
}
