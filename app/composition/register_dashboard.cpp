#include <memory>

#include "composition/registrations.h"
#include "core/current_gym/current_gym.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "features/application/presentation/load_application_controller.h"
#include "features/dashboard/data/update_installer.h"
#include "features/dashboard/presentation/dashboard_controller.h"

void registerDashboard(ServiceRegistry &services, ControllerRegistry &controllers) {
    services.registerFactory<DashboardState>([] { return std::make_unique<DashboardState>(); });
    controllers.lazyPut<DashboardController>([&services, &controllers] {
        // The offer is the one the permanent loading controller decided at start-up.
        auto offer = [&controllers]() -> UpdateOffer {
            const auto *loading = controllers.findIfCreated<LoadApplicationController>();
            if (loading == nullptr)
                return {};
            return {loading->state()->isWindowsUpdate(), loading->state()->downloadUpdateUrl()};
        };
        // The home controller is made with the dashboard, so the home page has its gym at once.
        auto dashboard = std::make_unique<DashboardController>(
            DashboardController::Parts{
                .offer = offer,
                .installer = std::make_shared<UpdateInstaller>(),
                .toasts = services.get<Toasts>(),
                .currentGym = services.get<CurrentGym>(),
                .quit = {},
            },
            services.create<DashboardState>());
        // "Try again" loads the configuration anew: the update card follows the new offer.
        if (const auto *loading = controllers.findIfCreated<LoadApplicationController>()) {
            QObject::connect(loading->state(), &LoadApplicationState::isWindowsUpdateChanged,
                             dashboard.get(), &DashboardController::updateOfferChanged);
            QObject::connect(loading->state(), &LoadApplicationState::configFileChanged,
                             dashboard.get(), &DashboardController::updateOfferChanged);
        }
        return dashboard;
    });
}
