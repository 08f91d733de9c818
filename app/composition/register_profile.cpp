/*
 * Registers the profile area: its data source and repository as lazy single instances, a new
 * ProfileState for each controller, and the profile controller, built at its first lookup. The
 * controller gets its services through a `Parts` struct, along with callbacks that reach the home
 * and dashboard controllers only when called: following or leaving the current gym, showing the
 * home page and ending the session. Every builder captures the registries by reference and looks
 * its parts up when it runs, so the shared services need only be registered by the controller's
 * first lookup.
 */
#include <memory>

#include <QPointer>

#include "composition/registrations.h"
#include "core/async/pending_writes.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/get_user_data_source.h"
#include "core/common_datasources/web_launcher.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/interface_language/interface_language.h"
#include "core/platform_plugins/platform_plugins.h"
#include "core/router/tavrix_navigator.h"
#include "features/dashboard/presentation/dashboard_controller.h"
#include "features/home/presentation/home_controller.h"
#include "features/profile/data/profile_datasource.h"
#include "features/profile/data/profile_repository_impl.h"
#include "features/profile/presentation/profile_controller.h"

namespace {

/// Ends the home controller's stream, when it is alive, so that a sign-out leaves none open.
QCoro::Task<> stopHomeStreams(QPointer<HomeController> home) {
    // `home` is a QPointer, so it reads null when it was given no controller or the controller was
    // destroyed before this runs; the cancel is then skipped and the task ends at once.
    if (home != nullptr)
        co_await home->cancelCheckInSubscription();
}

} // namespace

void registerProfile(ServiceRegistry &services, ControllerRegistry &controllers) {
    // Built once, at the first `get`, from the platform's document database and authentication,
    // the shared user lookup and the navigator.
    services.registerLazySingleton<ProfileDatasource>([&services] {
        return std::make_unique<ProfileDatasource>(
            PlatformPlugins::documentDatabase(), PlatformPlugins::authentication(),
            services.get<GetUserDataSource>(), TavrixNavigator::instance());
    });
    // Registered under the abstract `ProfileRepository`, so lookups of that type receive this
    // implementation.
    services.registerLazySingleton<ProfileRepository>([&services] {
        return std::make_unique<ProfileRepositoryImpl>(services.get<ProfileDatasource>());
    });
    // A factory: each `create` returns a new state, so a profile controller that is built again
    // after a removal starts from an empty state.
    services.registerFactory<ProfileState>([] { return std::make_unique<ProfileState>(); });
    controllers.lazyPut<ProfileController>([&services, &controllers] {
        return std::make_unique<ProfileController>(
            ProfileController::Parts{
                .repository = services.get<ProfileRepository>(),
                .preferences = services.get<AppLocalPreferences>(),
                .memberCache = services.get<MembersCacheStorageDatasource>(),
                .toasts = services.get<Toasts>(),
                .users = controllers.find<UserController>(),
                .language = services.get<InterfaceLanguage>(),
                .dates = services.get<TransformDateController>(),
                .webLauncher = services.get<WebLauncher>(),
                .pendingWrites = services.get<PendingWrites>(),
                .followCurrentGym =
                    [&controllers] { return controllers.find<HomeController>().initStreams(); },
                .showHomePage =
                    [&controllers] {
                        // The dashboard is switched to page 0 first; the home controller's
                        // selection change comes second, and its result is what the callback
                        // returns.
                        controllers.find<DashboardController>().onChangePageViewEvent(0);
                        return controllers.find<HomeController>().changeDetailsSelection(0);
                    },
                .stopFollowingCurrentGym =
                    [&controllers] {
                        // Unlike the other callbacks, this one uses `findIfCreated`, and the
                        // result goes through a QPointer, so a null result ends in the check
                        // inside `stopHomeStreams`.
                        return stopHomeStreams(controllers.findIfCreated<HomeController>());
                    },
                .endSession = [&controllers] { controllers.removeAllLazy(); },
            },
            services.create<ProfileState>());
    });
}
