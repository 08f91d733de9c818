/*
 * Registers the home page: a datasource over the document database, the HTTP client, the clock and
 * the date controller, a repository over that datasource, a HomeState factory and the
 * HomeController. The controller mixes services with the UserController found in the controller
 * registry. It is wired so that each batch of today's check-ins it receives is passed on to the
 * logistics controller. Both registries are captured by reference and must outlive these lambdas
 * and that connection.
 */
#include <memory>

#include "composition/registrations.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/interface_language.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/home/data/home_page_datasource.h"
#include "features/home/data/home_page_repository_impl.h"
#include "features/home/presentation/home_controller.h"
#include "features/home/presentation/home_state.h"
#include "features/logistics/presentation/logistics_controller.h"

void registerHome(ServiceRegistry &services, ControllerRegistry &controllers) {
    // The HTTP client is passed by address, while the clock and the date controller are passed as
    // get returns them.
    services.registerLazySingleton<HomePageDatasource>([&services] {
        return std::make_unique<HomePageDatasource>(
            PlatformPlugins::documentDatabase(), &services.get<TavrixHttpClient>(),
            services.get<Clock>(), services.get<TransformDateController>());
    });
    services.registerLazySingleton<HomePageRepository>([&services] {
        return std::make_unique<HomePageRepositoryImpl>(services.get<HomePageDatasource>());
    });
    services.registerFactory<HomeState>([] { return std::make_unique<HomeState>(); });
    // users comes from controllers.find rather than from services, so a UserController must be
    // findable in the controller registry when this lambda runs.
    controllers.lazyPut<HomeController>([&services, &controllers] {
        auto home = std::make_unique<HomeController>(
            HomeController::Parts{
                .repository = services.get<HomePageRepository>(),
                .memberCache = services.get<MembersCacheStorageDatasource>(),
                .dates = services.get<TransformDateController>(),
                .toasts = services.get<Toasts>(),
                .currentGym = services.get<CurrentGym>(),
                .users = controllers.find<UserController>(),
                .language = services.get<InterfaceLanguage>(),
            },
            services.create<HomeState>());
        // The logistics panel lists the check-ins the home page follows. Its controller is looked
        // up at each list, as the registry may have made it again since.
        QObject::connect(home.get(), &HomeController::todayCheckInsArrived, home.get(),
                         [&controllers](const tavrix::platform::QuerySnapshot &checkIns) {
                             // Using home.get() as the connection's context ends the connection
                             // when the home controller is destroyed. While the connection lives,
                             // each emission relies on a LogisticsController being findable.
                             controllers.find<LogisticsController>().updateListOfToday(checkIns);
                         });
        return home;
    });
}
