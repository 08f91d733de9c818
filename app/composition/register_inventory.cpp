/*
 * Registers the inventory feature: an InventoryDatasource over the platform's document database
 * and an InventoryRepositoryImpl over it as lazy singletons, an InventoryState factory, and an
 * InventoryController built from the repository, the current gym and the interface language. Only
 * the repository and controller lambdas capture the service registry, and they read it when they
 * run.
 */
#include <memory>

#include "composition/registrations.h"
#include "core/current_gym/current_gym.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/interface_language.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/inventory/data/inventory_datasource.h"
#include "features/inventory/data/inventory_repository_impl.h"
#include "features/inventory/presentation/inventory_controller.h"
#include "features/inventory/presentation/inventory_state.h"

void registerInventory(ServiceRegistry &services, ControllerRegistry &controllers) {
    services.registerLazySingleton<InventoryDatasource>(
        [] { return std::make_unique<InventoryDatasource>(PlatformPlugins::documentDatabase()); });
    services.registerLazySingleton<InventoryRepository>([&services] {
        return std::make_unique<InventoryRepositoryImpl>(services.get<InventoryDatasource>());
    });
    services.registerFactory<InventoryState>([] { return std::make_unique<InventoryState>(); });
    // The controller gets the repository interface, so it does not see the datasource or the
    // document database behind it.
    controllers.lazyPut<InventoryController>([&services] {
        return std::make_unique<InventoryController>(
            InventoryController::Parts{
                .repository = services.get<InventoryRepository>(),
                .currentGym = services.get<CurrentGym>(),
                .language = services.get<InterfaceLanguage>(),
            },
            services.create<InventoryState>());
    });
}
