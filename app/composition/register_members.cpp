/*
 * Registers the member list. Three datasource-repository pairs are lazy singletons: members
 * fetched over HTTP, a local one using the clock, and email sending over HTTP, the document
 * database and the clock. A state factory builds each state with a callback that returns the
 * clock's current time. The AllMembersController combines the three repositories with the member
 * cache, the UserController from the controller registry, the current gym, restrictions, clock and
 * toasts.
 */
#include <memory>

#include "composition/registrations.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/members/data/get_members_datasource.h"
#include "features/members/data/get_members_repository_impl.h"
#include "features/members/data/members_local_datasource.h"
#include "features/members/data/members_local_repository_impl.h"
#include "features/members/data/send_email_datasource.h"
#include "features/members/data/send_email_repository_impl.h"
#include "features/members/presentation/all_members_controller.h"
#include "features/members/presentation/all_members_controller_state.h"

void registerMembers(ServiceRegistry &services, ControllerRegistry &controllers) {
    // The HTTP client is passed as get returns it, not by address as in the news feed and payment
    // registrations.
    services.registerLazySingleton<GetMembersDatasource>([&services] {
        return std::make_unique<GetMembersDatasource>(services.get<TavrixHttpClient>());
    });
    services.registerLazySingleton<GetMembersRepository>([&services] {
        return std::make_unique<GetMembersRepositoryImpl>(services.get<GetMembersDatasource>());
    });
    // The local members datasource depends only on the clock, fetched from the registry when first
    // needed.
    services.registerLazySingleton<MembersLocalDatasource>(
        [&services] { return std::make_unique<MembersLocalDatasource>(services.get<Clock>()); });
    services.registerLazySingleton<MembersLocalRepository>([&services] {
        return std::make_unique<MembersLocalRepositoryImpl>(services.get<MembersLocalDatasource>());
    });
    // Email sending writes through both the HTTP client and the document database, and takes the
    // clock.
    services.registerLazySingleton<SendEmailDatasource>([&services] {
        return std::make_unique<SendEmailDatasource>(services.get<TavrixHttpClient>(),
                                                     PlatformPlugins::documentDatabase(),
                                                     services.get<Clock>());
    });
    services.registerLazySingleton<SendEmailRepository>([&services] {
        return std::make_unique<SendEmailRepositoryImpl>(services.get<SendEmailDatasource>());
    });
    // The clock is fetched once per state, and the state's callback captures it by reference. Each
    // AllMembersControllerState therefore reads the time from whatever clock refers to, which must
    // stay alive while the state can call it.
    services.registerFactory<AllMembersControllerState>([&services] {
        const Clock &clock = services.get<Clock>();
        return std::make_unique<AllMembersControllerState>([&clock] { return clock.now(); });
    });
    // Captures both registries because users must be a UserController findable in the controller
    // registry, while every other part comes from services.
    controllers.lazyPut<AllMembersController>([&services, &controllers] {
        return std::make_unique<AllMembersController>(
            AllMembersController::Parts{
                .getMembers = services.get<GetMembersRepository>(),
                .membersLocal = services.get<MembersLocalRepository>(),
                .sendEmail = services.get<SendEmailRepository>(),
                .cache = services.get<MembersCacheStorageDatasource>(),
                .users = controllers.find<UserController>(),
                .currentGym = services.get<CurrentGym>(),
                .restrictions = services.get<AdminRestrictionController>(),
                .clock = services.get<Clock>(),
                .toasts = services.get<Toasts>(),
            },
            services.create<AllMembersControllerState>());
    });
}
