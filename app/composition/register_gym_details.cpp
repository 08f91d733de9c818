/*
 * Registers the gym-details feature: a DetailsDatasource with no dependencies and a
 * DetailsRepositoryImpl over it as lazy singletons, a DetailsState factory, and a
 * DetailsController built from the repository, the current gym and a state from create. The
 * repository and the controller fetch their dependencies through the captured service registry
 * only when their lambdas run.
 */
#include <memory>

#include "composition/registrations.h"
#include "core/current_gym/current_gym.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "features/info_and_details_section/data/details_datasource.h"
#include "features/info_and_details_section/data/details_repository_impl.h"
#include "features/info_and_details_section/presentation/details_controller.h"

void registerGymDetails(ServiceRegistry &services, ControllerRegistry &controllers) {
    services.registerLazySingleton<DetailsDatasource>(
        [] { return std::make_unique<DetailsDatasource>(); });
    services.registerLazySingleton<DetailsRepository>([&services] {
        return std::make_unique<DetailsRepositoryImpl>(services.get<DetailsDatasource>());
    });
    services.registerFactory<DetailsState>([] { return std::make_unique<DetailsState>(); });
    controllers.lazyPut<DetailsController>([&services] {
        return std::make_unique<DetailsController>(
            DetailsController::Parts{
                .repository = services.get<DetailsRepository>(),
                .currentGym = services.get<CurrentGym>(),
            },
            services.create<DetailsState>());
    });
}
