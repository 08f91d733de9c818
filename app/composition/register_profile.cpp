#include <memory>

#include "composition/registrations.h"
#include "core/common_datasources/get_user_data_source.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/profile/data/profile_datasource.h"
#include "features/profile/data/profile_repository_impl.h"
#include "features/profile/presentation/profile_controller.h"

void registerProfile(ServiceRegistry &services, ControllerRegistry &controllers) {
    services.registerLazySingleton<ProfileDatasource>([&services] {
        return std::make_unique<ProfileDatasource>(PlatformPlugins::documentDatabase(),
                                                   PlatformPlugins::authentication(),
                                                   services.get<GetUserDataSource>());
    });
    services.registerLazySingleton<ProfileRepository>([&services] {
        return std::make_unique<ProfileRepositoryImpl>(services.get<ProfileDatasource>());
    });
    services.registerFactory<ProfileState>([] { return std::make_unique<ProfileState>(); });
    controllers.lazyPut<ProfileController>([&services] {
        return std::make_unique<ProfileController>(
            services.get<ProfileRepository>(), services.create<ProfileState>(),
            services.get<AppLocalPreferences>(), services.get<Toasts>());
    });
}
