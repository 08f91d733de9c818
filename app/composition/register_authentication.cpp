/*
 * Registers the authentication feature with both registries. A datasource and a repository over it
 * are lazy singletons, each state type has a factory, and the sign-in and reset-password
 * controllers take their parts from the service registry when their lambdas run. Every lambda
 * captures a registry by reference, so both registries must outlive the registrations made here.
 */
#include <memory>

#include "composition/registrations.h"
#include "core/common_datasources/get_user_data_source.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/platform_plugins/platform_plugins.h"
#include "core/router/tavrix_navigator.h"
#include "features/authentication/data/authentication_datasource.h"
#include "features/authentication/data/authentication_repository_impl.h"
#include "features/authentication/presentation/authentication_controller.h"

void registerAuthentication(ServiceRegistry &services, ControllerRegistry &controllers) {
    services.registerLazySingleton<AuthenticationDatasource>([&services] {
        return std::make_unique<AuthenticationDatasource>(PlatformPlugins::authentication(),
                                                          services.get<GetUserDataSource>(),
                                                          TavrixNavigator::instance());
    });
    // Registered under the AuthenticationRepository interface but built as
    // AuthenticationRepositoryImpl, so controllers see only the interface.
    services.registerLazySingleton<AuthenticationRepository>([&services] {
        return std::make_unique<AuthenticationRepositoryImpl>(
            services.get<AuthenticationDatasource>());
    });
    services.registerFactory<AuthenticationState>(
        [] { return std::make_unique<AuthenticationState>(); });
    services.registerFactory<ResetPasswordState>(
        [] { return std::make_unique<ResetPasswordState>(); });
    controllers.lazyPut<AuthenticationController>([&services] {
        return std::make_unique<AuthenticationController>(
            AuthenticationController::Parts{
                .repository = services.get<AuthenticationRepository>(),
                .toasts = services.get<Toasts>(),
            },
            services.create<AuthenticationState>());
    });
    // The reset-password controller also captures the controller registry, because its close
    // callback removes that same controller type from it; the controller registry must outlive
    // that callback.
    controllers.lazyPut<ResetPasswordController>([&services, &controllers] {
        return std::make_unique<ResetPasswordController>(
            ResetPasswordController::Parts{
                .repository = services.get<AuthenticationRepository>(),
                .toasts = services.get<Toasts>(),
                .close = [&controllers] { controllers.remove<ResetPasswordController>(); },
            },
            services.create<ResetPasswordState>());
    });
}
