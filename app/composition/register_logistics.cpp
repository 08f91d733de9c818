#include <memory>

#include "composition/registrations.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "features/logistics/presentation/logistics_controller.h"
#include "features/logistics/presentation/logistics_state.h"

void registerLogistics(ServiceRegistry &services, ControllerRegistry &controllers) {
    services.registerFactory<LogisticsState>([] { return std::make_unique<LogisticsState>(); });
    controllers.lazyPut<LogisticsController>([&services] {
        return std::make_unique<LogisticsController>(services.create<LogisticsState>());
    });
}
