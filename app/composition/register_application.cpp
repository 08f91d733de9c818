/*
 * Registers the load-application feature. Its datasource and repository are lazy singletons, its
 * state comes from a factory, and one permanent controller is built at once. The controller
 * reaches the navigator and the start-up only through plain callables.
 */
#include <memory>

#include "composition/app_startup.h"
#include "composition/registrations.h"
#include "core/common_datasources/get_user_data_source.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/interface_language/interface_language.h"
#include "core/router/tavrix_navigator.h"
#include "features/application/data/load_application_datasource.h"
#include "features/application/data/load_application_repository_impl.h"
#include "features/application/presentation/load_application_controller.h"

void registerApplication(ServiceRegistry &services, ControllerRegistry &controllers) {
    // The registry is captured by reference, and GetUserDataSource is resolved only on the first
    // get, not during registration.
    services.registerLazySingleton<LoadApplicationDatasource>([&services] {
        return std::make_unique<LoadApplicationDatasource>(services.get<GetUserDataSource>());
    });
    services.registerLazySingleton<LoadApplicationRepository>([&services] {
        return std::make_unique<LoadApplicationRepositoryImpl>(
            services.get<LoadApplicationDatasource>());
    });
    // A factory, so each create returns a new state; the one made below goes to the controller.
    services.registerFactory<LoadApplicationState>(
        [] { return std::make_unique<LoadApplicationState>(); });
    // Unlike the services above, the controller is built now, so the preferences, the language and
    // the repository chain are resolved during this call.
    controllers.put(
        std::make_unique<LoadApplicationController>(
            LoadApplicationController::Parts{
                .preferences = services.get<AppLocalPreferences>(),
                .interfaceLanguage = services.get<InterfaceLanguage>(),
                .navigate =
                    [](const QString &route) { TavrixNavigator::instance().toNamed(route); },
                .replaceTop =
                    [](const QString &route) { TavrixNavigator::instance().offNamed(route); },
                .prepare = [](const QString &route) { TavrixNavigator::instance().prepare(route); },
                .versionText = QStringLiteral(TAVRIX_VERSION_TEXT),
                .afterNextFrame =
                    [](const QString &name, std::function<void()> step) {
                        // Joins the start-up's post-frame queue, so these steps run after the root
                        // window's next frame, in the order they were scheduled.
                        AppStartup::instance().afterNextFrame(name, std::move(step));
                    },
            },
            services.get<LoadApplicationRepository>(), services.create<LoadApplicationState>()),
        ControllerRegistry::Lifetime::Permanent);
}
