#include <memory>

#include "composition/registrations.h"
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
    // Finds the home controller when built (building it when it is not alive).
    controllers.lazyPut<DetailsController>([&services] {
        return std::make_unique<DetailsController>(services.get<DetailsRepository>(),
                                                   services.create<DetailsState>());
    });
}
