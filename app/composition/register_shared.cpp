#include <memory>

#include <QSettings>

#include "composition/registrations.h"
#include "core/async/pending_writes.h"
#include "core/cache_manager/local_box_store.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/out_of_signal_controller.h"
#include "core/common_controllers/update_data_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/get_user_data_source.h"
#include "core/common_datasources/gym_document_datasource.h"
#include "core/common_datasources/web_launcher.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/interface_language/interface_language.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/notifications_plugin/notification_center.h"
#include "core/platform_plugins/platform_plugins.h"
#include "core/router/authentication_guard_controller.h"

using namespace Qt::StringLiterals;

void registerLanguage(ServiceRegistry &services) {
    // The preference store: the user's own file, apart from the configuration settings. A test
    // may register a store of its own first.
    if (!services.isRegistered<QSettings>()) {
        services.registerSingleton<QSettings>(std::make_unique<QSettings>(
            QSettings::IniFormat, QSettings::UserScope, u"tavrix"_s, u"preferences"_s));
    }
    services.registerLazySingleton<AppLocalPreferences>(
        [&services] { return std::make_unique<AppLocalPreferences>(&services.get<QSettings>()); });
    // Built at once: it installs the texts of the system's language (registering the first
    // `AppLocalizations`) before any view or controller asks for a text.
    services.registerSingleton<InterfaceLanguage>(std::make_unique<InterfaceLanguage>(services));
}

void registerShared(ServiceRegistry &services, ControllerRegistry &controllers) {
    // A test fixes "now" by registering its own clock before the registration runs; what is
    // built here holds the clock, so it is never replaced afterwards.
    if (!services.isRegistered<Clock>())
        services.registerSingleton<Clock>(std::make_unique<SystemClock>());
    services.registerLazySingleton<TransformDateController>(
        [&services] { return std::make_unique<TransformDateController>(services.get<Clock>()); });
    registerLanguage(services);
    // Toasts raised from C++ take their words from the text set of the moment in `services`.
    services.registerLazySingleton<Toasts>(
        [&services] { return std::make_unique<Toasts>(services, CustomSnackBar::instance()); });
    // The first data source that calls the backend builds it.
    services.registerLazySingleton<TavrixHttpClient>(
        [] { return std::make_unique<TavrixHttpClient>(); });

    // The member cache's store is `initCache`'s, opened before the registration.
    services.registerLazySingleton<MembersCacheStorageDatasource>([&services] {
        return std::make_unique<MembersCacheStorageDatasource>(
            services.get<LocalBoxStore>(), services.get<Clock>(), services.get<Toasts>());
    });
    services.registerLazySingleton<NotificationCenter>([&services] {
        return std::make_unique<NotificationCenter>(services.get<TavrixHttpClient>());
    });
    services.registerLazySingleton<WebLauncher>([] { return std::make_unique<WebLauncher>(); });
    // Sales register their writes here and sign-out waits for them; it outlives both.
    services.registerLazySingleton<PendingWrites>([] { return std::make_unique<PendingWrites>(); });
    services.registerLazySingleton<GetUserDataSource>([&services] {
        return std::make_unique<GetUserDataSource>(PlatformPlugins::documentDatabase(),
                                                   services.get<Toasts>());
    });

    controllers.put(
        std::make_unique<AuthenticationGuardController>(PlatformPlugins::authentication()));
    auto &users = controllers.put(std::make_unique<UserController>(),
                                  ControllerRegistry::Lifetime::Permanent);
    services.registerLazySingleton<GymDocumentDatasource>([] {
        return std::make_unique<GymDocumentDatasource>(PlatformPlugins::documentDatabase());
    });
    services.registerLazySingleton<CurrentGym>([&services, &users] {
        return std::make_unique<CurrentGym>(users, services.get<GymDocumentDatasource>());
    });
    services.registerLazySingleton<AdminRestrictionController>(
        [&users] { return std::make_unique<AdminRestrictionController>(users); });
    controllers.lazyPut<UpdateDataController>(
        [] { return std::make_unique<UpdateDataController>(); });
}

void registerOfflineWarning(ServiceRegistry &services, ControllerRegistry &controllers) {
    controllers.put(std::make_unique<OutOfSignalController>(PlatformPlugins::connectivity(),
                                                            services.get<Toasts>()),
                    ControllerRegistry::Lifetime::Permanent);
}
