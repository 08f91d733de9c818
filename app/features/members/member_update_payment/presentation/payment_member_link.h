#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "core/common_models/gym_user_entry_model.h"
#include "core/common_models/payment_history_model.h"
#include "core/common_models/regular_user_model.h"
#include "core/common_models/subscription_mini_model.h"
#include "core/json/date_time.h"

/// The member a payment is recorded for, as the selected member's page holds them.
struct PaymentMember {
    /// The member's id in the register (the selection).
    QString id;
    RegularUserModel user;
    /// The member's entry of the current gym.
    GymUserEntryModel gymEntry;
    /// The member's payments, the last recorded first.
    QList<PaymentHistoryModel> payments;
    std::optional<qint64> sessions;
    std::optional<DateTime> nextPayment;
};

/// How the payment page reaches the member register and the selected member's page, which own
/// the member: it reads the member, and after a payment has the member's row follow, the member
/// read again and the member's page closed. Looks its controllers up at each use.
class PaymentMemberLink {
public:
    virtual ~PaymentMemberLink() = default;

    [[nodiscard]] virtual PaymentMember member() const = 0;
    /// The member's row of the register takes the new plan and next payment; the register's
    /// search is applied again and its statistics follow.
    virtual void updateMemberRow(QString memberId, SubscriptionMiniModel subscription) = 0;
    /// Reads the member `memberId` again (document, entry, payments, next payment and
    /// sessions), without the loading placeholder, while they are the member selected; false,
    /// reading nothing, when another member (or none) was selected meanwhile.
    virtual QCoro::Task<bool> reloadMember(QString memberId) = 0;
    /// The detail panel of the member `memberId` shows no page; nothing happens when another
    /// member is selected now.
    virtual void closeMemberPage(QString memberId) = 0;
};
