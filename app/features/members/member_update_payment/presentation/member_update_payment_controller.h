#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QDate>
#include <QQmlEngine>

#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/members/member_update_payment/domain/payment_rules.h"
#include "features/members/member_update_payment/presentation/member_update_payment_state.h"
#include "features/members/member_update_payment/presentation/payment_member_link.h"

class Clock;
class CurrentGym;
class MemberUpdatePaymentRepository;
class MembersCacheStorageDatasource;
class Toasts;

/// Records that the selected member paid for a plan of the current gym: the plan list, then the
/// period page with the range calendar, the extend and discount choices and "Update". After a
/// payment the member's row and cached record follow, the member is read again and the member's
/// page closes. A failed payment keeps the page, with the error toast.
class MemberUpdatePaymentController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(MemberUpdatePaymentState *state READ state CONSTANT)

public:
    struct Parts {
        MemberUpdatePaymentRepository &repository;
        std::unique_ptr<PaymentMemberLink> member;
        MembersCacheStorageDatasource &cache;
        const Clock &clock;
        const Toasts &toasts;
        /// The gym paid in: its name and its plans.
        const CurrentGym &currentGym;
    };

    MemberUpdatePaymentController(Parts parts, std::unique_ptr<MemberUpdatePaymentState> state,
                                  QObject *parent = nullptr);
    ~MemberUpdatePaymentController() override;

    [[nodiscard]] MemberUpdatePaymentState *state() const { return m_state.get(); }

    /// Sets the page up for the member: the gym's plans with the plan of the member's last
    /// payment chosen, no discount, today in the calendar, the plan list shown.
    void initSelectSubscription();
    Q_INVOKABLE void onInitSelectSubscriptionEvent();

    /// The code of the member's last recorded payment; none without payments.
    [[nodiscard]] std::optional<QString> userSubscriptionCode() const;
    [[nodiscard]] bool isPaymentStillActiveForCurrentMember() const;
    [[nodiscard]] QString currentSelectedApplyDiscountLabel() const;
    /// The chosen plan is the plan of the member's last payment.
    [[nodiscard]] bool isCurrentSubscriptionSelected() const;
    [[nodiscard]] RegularUserModel currentUser() const;
    [[nodiscard]] bool getHasGymMultipleSubscriptionsEvent() const;
    [[nodiscard]] double currentUserTotalDiscount() const;
    [[nodiscard]] bool shouldShowApplyDiscountTile() const;

    /// Chooses plan `index`, clears the discount and extend choices and shows the period page.
    Q_INVOKABLE void onSelectSubscriptionEvent(int index);
    Q_INVOKABLE void onGoToSelectSubscriptionPageEvent();
    /// The extend choice; either way the calendar holds the member's next payment day alone.
    Q_INVOKABLE void onCheckExtendPaymentEvent(bool value);
    /// The discount choice: `value`, or the opposite of the current one when none is given;
    /// false whenever the discount is not offered.
    void onSelectedApplyDiscountChanged(std::optional<bool> value);
    Q_INVOKABLE void onApplyDiscountToggledEvent();
    Q_INVOKABLE void onApplyDiscountCheckedEvent(bool value);
    /// The calendar's new range; an invalid day is left out.
    void onSelectedDatesChangedEvent(QDate start, QDate end);
    /// The same from the calendar, whose days are local date-times.
    Q_INVOKABLE void onSelectedDatesChangedEvent(const QDateTime &start, const QDateTime &end);

    /// A press of "Update": a warning when the period or the plan's requirements are not met,
    /// else the payment is sent. Ignored while a payment is being sent.
    Q_INVOKABLE void onUpdatePressedEvent();
    /// Sends the payment of the chosen plan for the chosen days.
    QCoro::Task<> onUpdatePaymentEvent(PaymentPlanValues plan);

Q_SIGNALS:
    void periodWarningRequested();
    void requirementWarningRequested();
    /// The payment was recorded and the member's page closed.
    void paymentRecorded();
    /// The payment could not be recorded; the page stays.
    void paymentFailed();

private:
    void refreshGymChoices();
    void resetCalendarSelection();

    MemberUpdatePaymentRepository &m_repository;
    std::unique_ptr<PaymentMemberLink> m_member;
    MembersCacheStorageDatasource &m_cache;
    const Clock &m_clock;
    const Toasts &m_toasts;
    const CurrentGym &m_currentGym;
    std::unique_ptr<MemberUpdatePaymentState> m_state;
};
