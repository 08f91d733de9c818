#include <memory>

#include "composition/registrations.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/notifications_plugin/notification_center.h"
#include "features/members/member_update_payment/data/member_update_payment_datasource.h"
#include "features/members/member_update_payment/data/member_update_payment_repository_impl.h"
#include "features/members/member_update_payment/presentation/calendar_date_configs.h"
#include "features/members/member_update_payment/presentation/member_update_payment_state.h"

void registerMemberUpdatePayment(ServiceRegistry &services, ControllerRegistry &) {
    services.registerLazySingleton<MemberUpdatePaymentDatasource>([&services] {
        return std::make_unique<MemberUpdatePaymentDatasource>(
            &services.get<TavrixHttpClient>(), services.get<NotificationCenter>(),
            services.get<TransformDateController>());
    });
    services.registerLazySingleton<MemberUpdatePaymentRepository>([&services] {
        return std::make_unique<MemberUpdatePaymentRepositoryImpl>(
            services.get<MemberUpdatePaymentDatasource>());
    });
    services.registerFactory<MemberUpdatePaymentState>(
        [] { return std::make_unique<MemberUpdatePaymentState>(); });
    services.registerLazySingleton<CalendarDateConfigs>(
        [&services] { return std::make_unique<CalendarDateConfigs>(services.get<Clock>()); });
}
