#include <memory>

#include "composition/registrations.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/network_requests/tavrix_http_client.h"
#include "features/sales/data/sales_datasource.h"
#include "features/sales/data/sales_repository_impl.h"

void registerSales(ServiceRegistry &services, ControllerRegistry &) {
    services.registerLazySingleton<SalesDatasource>([&services] {
        return std::make_unique<SalesDatasource>(&services.get<TavrixHttpClient>());
    });
    services.registerLazySingleton<SalesRepository>([&services] {
        return std::make_unique<SalesRepositoryImpl>(services.get<SalesDatasource>());
    });
}
