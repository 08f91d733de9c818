#pragma once

// What the payment's tests share: the selected member's page as far as the payment uses it,
// read from the local services' database.

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include <memory>

#include <QTest>

#include "core/common_datasources/get_user_data_source.h"
#include "core/common_datasources/gym_subscription_data_source.h"
#include "core/current_gym/current_gym.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/interface_language/interface_language.h"
#include "core/platform_plugins/platform_plugins.h"
#include "features/home/presentation/home_controller.h"
#include "features/members/member_update_payment/presentation/payment_member_link.h"
#include "local_services_fixture.h"
#include "signed_in_controllers.h"

/// The selected member's page as far as the payment uses it: the member read from the
/// database (payments last first), and what the payment asks of the page and the register.
class MemberPage : public PaymentMemberLink {
public:
    PaymentMember current;
    QString memberId;
    QString gymName = QStringLiteral("Tavrix Demo Gym");
    QList<std::pair<QString, SubscriptionMiniModel>> updatedRows;
    int reloads = 0;
    int closes = 0;

    QCoro::Task<> read() {
        const RegularUserModel user =
            co_await injector().get<GetUserDataSource>().getUserByUid(memberId);
        PaymentMember member;
        member.id = memberId;
        member.user = user;
        const QJsonObject entry = GymSubscriptionDataSource::findCurrentGymJsonByGivenMap(
            user.gym_subscriptions.value_or(QList<QJsonObject>()), gymName);
        member.gymEntry = GymUserEntryModel::fromJson(entry).valueOr(GymUserEntryModel());
        for (const PaymentHistoryModel &payment :
             member.gymEntry.payment.value_or(QList<PaymentHistoryModel>()))
            member.payments.prepend(payment);
        member.sessions = member.gymEntry.numberOfSessions;
        member.nextPayment = member.gymEntry.next_payment;
        current = member;
    }

    [[nodiscard]] PaymentMember member() const override { return current; }
    void updateMemberRow(QString id, SubscriptionMiniModel subscription) override {
        updatedRows.append({id, subscription});
    }
    QCoro::Task<bool> reloadMember(QString id) override {
        if (id != current.id)
            co_return false;
        ++reloads;
        co_await read();
        co_return true;
    }
    void closeMemberPage(QString id) override {
        if (id == current.id)
            ++closes;
    }
};

/// The application's services of `app`, signed in as the demo administrator, in English, with
/// the home controller following the demo gym; false when any step fails.
inline bool startSignedIn(SignedInControllers &app) {
    if (!app.startSignedIn() ||
        !injector().get<InterfaceLanguage>().switchTo(QStringLiteral("en")).hasValue())
        return false;
    CustomSnackBar::instance().init();
    if (!app.waitForLoadedData())
        return false;
    auto &home = controllerRegistry().find<HomeController>();
    QCoro::waitFor(home.initStreams());
    const CurrentGym &current = injector().get<CurrentGym>();
    if (!QTest::qWaitFor(
            [&current] { return current.gym().nameOrEmpty() == LocalServicesFixture::demoGym(); },
            10000))
        return false;
    return true;
}
