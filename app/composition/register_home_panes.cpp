/*
 * Registers two home-page panes, the news feed and the subscriptions, each as a datasource over
 * the HTTP client, a repository over it, a state factory and a controller. Both controllers
 * combine the repository with the UserController from the controller registry, the admin
 * restrictions, the current gym, toasts and the interface language. The news feed also takes the
 * clock and a web launcher. Its state is built with two callbacks into the date controller rather
 * than the controller itself. Both functions capture the registries by reference, so the
 * registries must outlive the lambdas.
 */
#include <memory>

#include "composition/registrations.h"
#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/web_launcher.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/interface_language.h"
#include "core/network_requests/tavrix_http_client.h"
#include "features/home/news/data/news_feed_datasource.h"
#include "features/home/news/data/news_feed_repository_impl.h"
#include "features/home/news/presentation/news_feed_controller.h"
#include "features/home/news/presentation/news_feed_state.h"
#include "features/home/subscriptions/data/subscriptions_datasource.h"
#include "features/home/subscriptions/data/subscriptions_repository_impl.h"
#include "features/home/subscriptions/presentation/subscriptions_controller.h"
#include "features/home/subscriptions/presentation/subscriptions_controller_state.h"

void registerNewsFeed(ServiceRegistry &services, ControllerRegistry &controllers) {
    services.registerLazySingleton<NewsFeedDatasource>([&services] {
        return std::make_unique<NewsFeedDatasource>(&services.get<TavrixHttpClient>());
    });
    services.registerLazySingleton<NewsFeedRepository>([&services] {
        return std::make_unique<NewsFeedRepositoryImpl>(services.get<NewsFeedDatasource>());
    });
    // The date controller is fetched once for each state that is made.
    services.registerFactory<NewsFeedState>([&services] {
        const TransformDateController &dates = services.get<TransformDateController>();
        // Both callbacks capture dates by reference. Each NewsFeedState therefore formats dates
        // with prettyDate and reads the current time through dates.clock(), so whatever dates
        // refers to must stay alive as long as the state can call them.
        return std::make_unique<NewsFeedState>(
            [&dates](const QDateTime &date) { return dates.prettyDate(date); },
            [&dates] { return dates.clock().now(); });
    });
    // Besides services, the controller needs a UserController that can be found in the controller
    // registry when the lambda runs.
    controllers.lazyPut<NewsFeedController>([&services, &controllers] {
        return std::make_unique<NewsFeedController>(
            NewsFeedController::Parts{
                .repository = services.get<NewsFeedRepository>(),
                .users = controllers.find<UserController>(),
                .restrictions = services.get<AdminRestrictionController>(),
                .currentGym = services.get<CurrentGym>(),
                .clock = services.get<Clock>(),
                .toasts = services.get<Toasts>(),
                .language = services.get<InterfaceLanguage>(),
                .webLauncher = services.get<WebLauncher>(),
            },
            services.create<NewsFeedState>());
    });
}

// Follows the same chain as registerNewsFeed: HTTP client, datasource, repository, controller. The
// state here is built without callbacks, and the controller takes no clock or web launcher.
void registerSubscriptions(ServiceRegistry &services, ControllerRegistry &controllers) {
    services.registerLazySingleton<SubscriptionsDatasource>([&services] {
        return std::make_unique<SubscriptionsDatasource>(&services.get<TavrixHttpClient>());
    });
    services.registerLazySingleton<SubscriptionsRepository>([&services] {
        return std::make_unique<SubscriptionsRepositoryImpl>(
            services.get<SubscriptionsDatasource>());
    });
    services.registerFactory<SubscriptionsControllerState>(
        [] { return std::make_unique<SubscriptionsControllerState>(); });
    // As with the news feed, users comes from the controller registry, so a UserController must be
    // findable there when this runs.
    controllers.lazyPut<SubscriptionsController>([&services, &controllers] {
        return std::make_unique<SubscriptionsController>(
            SubscriptionsController::Parts{
                .repository = services.get<SubscriptionsRepository>(),
                .users = controllers.find<UserController>(),
                .restrictions = services.get<AdminRestrictionController>(),
                .currentGym = services.get<CurrentGym>(),
                .toasts = services.get<Toasts>(),
                .language = services.get<InterfaceLanguage>(),
            },
            services.create<SubscriptionsControllerState>());
    });
}
