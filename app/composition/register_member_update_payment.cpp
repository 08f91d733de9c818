/*
 * Registers the member payment-update page. Its datasource uses the HTTP client, notifications and
 * the date controller, with a repository over it, a state factory and clock-based calendar
 * configs. The controller's member link is SelectedMemberPaymentLink, which reaches the selected
 * member's controller and the member list through the controller registry at each call. As a
 * result, the payment page reads and refreshes whichever member page exists at that moment and
 * never keeps a pointer to it.
 */
#include <memory>

#include <QPointer>

#include "composition/registrations.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/notifications_plugin/notification_center.h"
#include "features/members/member_update_payment/data/member_update_payment_datasource.h"
#include "features/members/member_update_payment/data/member_update_payment_repository_impl.h"
#include "features/members/member_update_payment/presentation/calendar_date_configs.h"
#include "features/members/member_update_payment/presentation/member_update_payment_controller.h"
#include "features/members/member_update_payment/presentation/member_update_payment_state.h"
#include "features/members/presentation/all_members_controller.h"
#include "features/members/presentation/selected_member_controller.h"

namespace {

/// The payment page's member: the selected member's page and the member register, looked up at
/// each use (either may have been made again since, or not be made yet).
class SelectedMemberPaymentLink : public PaymentMemberLink {
public:
    // Stores a reference only, so the controller registry must outlive the link.
    explicit SelectedMemberPaymentLink(ControllerRegistry &controllers)
        : m_controllers(controllers) {}

    // Copies the selected member's id, user, gym entry, payments, sessions and next payment out of
    // the state into a new PaymentMember.
    [[nodiscard]] PaymentMember member() const override {
        PaymentMember member;
        const SelectedMemberController *selected =
            m_controllers.findIfCreated<SelectedMemberController>();
        // With no SelectedMemberController made, the default-constructed PaymentMember is returned
        // unchanged.
        if (selected == nullptr)
            return member;
        const SelectedMemberState &state = *selected->state();
        member.id = state.selectedId();
        member.user = state.user();
        member.gymEntry = state.gymEntry();
        // A payments value that is not set becomes an empty list, so callers never see it unset.
        member.payments = state.payments().value_or(QList<PaymentHistoryModel>());
        member.sessions = state.sessionsValue();
        member.nextPayment = state.nextPayment();
        return member;
    }
    // Does nothing when the AllMembersController has not been made; otherwise passes the member id
    // and subscription on as received.
    void updateMemberRow(QString memberId, SubscriptionMiniModel subscription) override {
        if (auto *members = m_controllers.findIfCreated<AllMembersController>())
            members->loadMembersAfterUpdatePaymentEvent(memberId, subscription);
    }
    // Resolves to false when no controller has memberId selected. Otherwise it resolves to true
    // only if, after the reload, the same member is still selected.
    QCoro::Task<bool> reloadMember(QString memberId) override {
        // A QPointer becomes null if the controller is destroyed, which guards the co_await on the
        // next line.
        QPointer<SelectedMemberController> selected = selectedOne(memberId);
        if (!selected)
            co_return false;
        co_await selected->initMemberPageEvent(true);
        // Checked again because the member page may have switched or been removed while the reload
        // was awaited.
        co_return selectedOne(memberId) != nullptr;
    }
    // Does nothing unless memberId is the member currently selected, so a payment on one member
    // cannot close another member's page.
    void closeMemberPage(QString memberId) override {
        if (SelectedMemberController *selected = selectedOne(memberId))
            selected->onSwitchSelectedMemberPageEvent(-1);
    }

private:
    /// The selected member's controller while `memberId` is the member selected.
    [[nodiscard]] SelectedMemberController *selectedOne(const QString &memberId) const {
        auto *selected = m_controllers.findIfCreated<SelectedMemberController>();
        // An empty memberId never matches, even if the selected id is also empty.
        return selected && !memberId.isEmpty() && selected->state()->selectedId() == memberId
                   ? selected
                   : nullptr;
    }

    ControllerRegistry &m_controllers;
};

} // namespace

void registerMemberUpdatePayment(ServiceRegistry &services, ControllerRegistry &controllers) {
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
    // The link gets the controller registry itself, not the controllers, so it always looks up the
    // current ones.
    controllers.lazyPut<MemberUpdatePaymentController>([&services, &controllers] {
        return std::make_unique<MemberUpdatePaymentController>(
            MemberUpdatePaymentController::Parts{
                .repository = services.get<MemberUpdatePaymentRepository>(),
                .member = std::make_unique<SelectedMemberPaymentLink>(controllers),
                .cache = services.get<MembersCacheStorageDatasource>(),
                .clock = services.get<Clock>(),
                .toasts = services.get<Toasts>(),
                .currentGym = services.get<CurrentGym>(),
            },
            services.create<MemberUpdatePaymentState>());
    });
}
