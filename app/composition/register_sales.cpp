/*
 * Registers the monthly sales reports. A data source on the shared backend HTTP client and a
 * repository over it are lazy single instances, each sales controller gets a new SalesState, and
 * the controller is built at its first lookup. Its dates, clock, current gym, user controller,
 * restrictions and language are looked up when the builder runs, so they only need to be
 * registered by then.
 */
#include <memory>

#include "composition/registrations.h"
#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/interface_language.h"
#include "core/network_requests/tavrix_http_client.h"
#include "features/sales/data/sales_datasource.h"
#include "features/sales/data/sales_repository_impl.h"
#include "features/sales/presentation/sales_controller.h"
#include "features/sales/presentation/sales_state.h"

void registerSales(ServiceRegistry &services, ControllerRegistry &controllers) {
    services.registerLazySingleton<SalesDatasource>([&services] {
        // The data source takes the HTTP client by address; the client is itself a lazy singleton,
        // so this first `get` may be what builds it.
        return std::make_unique<SalesDatasource>(&services.get<TavrixHttpClient>());
    });
    services.registerLazySingleton<SalesRepository>([&services] {
        return std::make_unique<SalesRepositoryImpl>(services.get<SalesDatasource>());
    });
    services.registerFactory<SalesState>([] { return std::make_unique<SalesState>(); });
    // `lazyPut`: built at the first lookup and again after a removal, each time with a new state
    // from the factory above.
    controllers.lazyPut<SalesController>([&services, &controllers] {
        return std::make_unique<SalesController>(
            SalesController::Parts{
                .repository = services.get<SalesRepository>(),
                .dates = services.get<TransformDateController>(),
                .clock = services.get<Clock>(),
                .currentGym = services.get<CurrentGym>(),
                .users = controllers.find<UserController>(),
                .restrictions = services.get<AdminRestrictionController>(),
                .language = services.get<InterfaceLanguage>(),
            },
            services.create<SalesState>());
    });
}
