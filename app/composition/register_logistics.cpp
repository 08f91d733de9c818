/*
 * Registers two logistics controllers. The LogisticsController has no repository; it gets the
 * UserController from the controller registry and the admin restrictions. The gym access history
 * controller reads a GymHistoryRepositoryImpl over a datasource on the document database, along
 * with dates, the current gym and the interface language. The HomeController's check-in handler
 * looks up LogisticsController on every emission, so this registration must be in place before the
 * home controller's check-ins arrive.
 */
#include <memory>

#include "composition/registrations.h"
#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/interface_language.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/logistics/data/gym_history_datasource.h"
#include "features/logistics/data/gym_history_repository_impl.h"
#include "features/logistics/presentation/gym_access_history_controller.h"
#include "features/logistics/presentation/gym_access_history_state.h"
#include "features/logistics/presentation/logistics_controller.h"
#include "features/logistics/presentation/logistics_state.h"

void registerLogistics(ServiceRegistry &services, ControllerRegistry &controllers) {
    services.registerFactory<LogisticsState>([] { return std::make_unique<LogisticsState>(); });
    // Needs a UserController findable in the controller registry when the lambda runs; the state
    // comes from the LogisticsState factory above.
    controllers.lazyPut<LogisticsController>([&services, &controllers] {
        return std::make_unique<LogisticsController>(
            LogisticsController::Parts{
                .users = controllers.find<UserController>(),
                .restrictions = services.get<AdminRestrictionController>(),
            },
            services.create<LogisticsState>());
    });

    // The history datasource needs only the document database, so its lambda captures nothing.
    services.registerLazySingleton<GymHistoryDatasource>(
        [] { return std::make_unique<GymHistoryDatasource>(PlatformPlugins::documentDatabase()); });
    services.registerLazySingleton<GymHistoryRepository>([&services] {
        return std::make_unique<GymHistoryRepositoryImpl>(services.get<GymHistoryDatasource>());
    });
    services.registerFactory<GymAccessHistoryState>(
        [] { return std::make_unique<GymAccessHistoryState>(); });
    // Captures only the service registry: none of this controller's parts come from the controller
    // registry.
    controllers.lazyPut<GymAccessHistoryController>([&services] {
        return std::make_unique<GymAccessHistoryController>(
            GymAccessHistoryController::Parts{
                .repository = services.get<GymHistoryRepository>(),
                .dates = services.get<TransformDateController>(),
                .currentGym = services.get<CurrentGym>(),
                .language = services.get<InterfaceLanguage>(),
            },
            services.create<GymAccessHistoryState>());
    });
}
