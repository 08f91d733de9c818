/*
 * Registers the selected member's pages in three groups that follow one pattern: member actions,
 * gym access and access history. Each group has a lazy single data source, a repository under its
 * abstract type, a state factory and a controller built at its first lookup. Each of the three
 * controllers receives the controller registry itself, so it can look other controllers up while
 * it runs. All parts are looked up when a builder runs, so the shared services registered by
 * `registerShared` need only exist by the first lookup.
 */
#include <memory>

#include "composition/registrations.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/get_user_data_source.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/members/data/member_actions_datasource.h"
#include "features/members/data/member_actions_repository_impl.h"
#include "features/members/gym_access_history_member/data/gym_access_history_member_datasource.h"
#include "features/members/gym_access_history_member/data/gym_access_history_member_repository_impl.h"
#include "features/members/gym_access_history_member/presentation/member_access_history_controller.h"
#include "features/members/member_gym_access/data/member_gym_access_datasource.h"
#include "features/members/member_gym_access/data/member_gym_access_repository_impl.h"
#include "features/members/member_gym_access/presentation/member_gym_access_controller.h"
#include "features/members/presentation/selected_member_controller.h"

void registerSelectedMember(ServiceRegistry &services, ControllerRegistry &controllers) {
    // Member actions use both the document database and the backend HTTP client (passed by
    // address), and they report through Toasts.
    services.registerLazySingleton<MemberActionsDatasource>([&services] {
        return std::make_unique<MemberActionsDatasource>(PlatformPlugins::documentDatabase(),
                                                         &services.get<TavrixHttpClient>(),
                                                         services.get<Toasts>());
    });
    services.registerLazySingleton<MemberActionsRepository>([&services] {
        return std::make_unique<MemberActionsRepositoryImpl>(
            services.get<MemberActionsDatasource>());
    });
    // Each new state reads the clock through a callback rather than holding a time. The callback
    // captures a reference to the registered Clock, so a clock a test registers before
    // `registerShared` is the one these states read.
    services.registerFactory<SelectedMemberState>([&services] {
        const Clock &clock = services.get<Clock>();
        return std::make_unique<SelectedMemberState>([&clock] { return clock.now(); });
    });
    // This controller gets the user lookup data source rather than the UserController, and it gets
    // the member cache and the current gym.
    controllers.lazyPut<SelectedMemberController>([&services, &controllers] {
        return std::make_unique<SelectedMemberController>(
            SelectedMemberController::Parts{
                .actions = services.get<MemberActionsRepository>(),
                .users = services.get<GetUserDataSource>(),
                .cache = services.get<MembersCacheStorageDatasource>(),
                .currentGym = services.get<CurrentGym>(),
                .controllers = controllers,
            },
            services.create<SelectedMemberState>());
    });

    // The gym access data source uses the backend HTTP client and Toasts, but not the document
    // database.
    services.registerLazySingleton<MemberGymAccessDatasource>([&services] {
        return std::make_unique<MemberGymAccessDatasource>(&services.get<TavrixHttpClient>(),
                                                           services.get<Toasts>());
    });
    services.registerLazySingleton<MemberGymAccessRepository>([&services] {
        return std::make_unique<MemberGymAccessRepositoryImpl>(
            services.get<MemberGymAccessDatasource>());
    });
    services.registerFactory<MemberGymAccessState>(
        [] { return std::make_unique<MemberGymAccessState>(); });
    // `controllers.find<UserController>()` runs when this builder runs; `registerShared` puts that
    // controller at once and for the whole run, so it exists by then.
    controllers.lazyPut<MemberGymAccessController>([&services, &controllers] {
        return std::make_unique<MemberGymAccessController>(
            MemberGymAccessController::Parts{
                .repository = services.get<MemberGymAccessRepository>(),
                .currentGym = services.get<CurrentGym>(),
                .controllers = controllers,
                .users = controllers.find<UserController>(),
                .restrictions = services.get<AdminRestrictionController>(),
                .clock = services.get<Clock>(),
                .toasts = services.get<Toasts>(),
            },
            services.create<MemberGymAccessState>());
    });

    // The history data source needs only the HTTP client, taken by address like the others.
    services.registerLazySingleton<GymAccessHistoryMemberDatasource>([&services] {
        return std::make_unique<GymAccessHistoryMemberDatasource>(
            &services.get<TavrixHttpClient>());
    });
    services.registerLazySingleton<GymAccessHistoryMemberRepository>([&services] {
        return std::make_unique<GymAccessHistoryMemberRepositoryImpl>(
            services.get<GymAccessHistoryMemberDatasource>());
    });
    services.registerFactory<MemberAccessHistoryState>(
        [] { return std::make_unique<MemberAccessHistoryState>(); });
    // The history controller gets no user controller or restrictions, only the repository, the
    // current gym, the registry and the date formatting.
    controllers.lazyPut<MemberAccessHistoryController>([&services, &controllers] {
        return std::make_unique<MemberAccessHistoryController>(
            MemberAccessHistoryController::Parts{
                .repository = services.get<GymAccessHistoryMemberRepository>(),
                .currentGym = services.get<CurrentGym>(),
                .controllers = controllers,
                .dates = services.get<TransformDateController>(),
            },
            services.create<MemberAccessHistoryState>());
    });
}
