#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "core/common_models/regular_user_model.h"
#include "core/common_models/subscription_model.h"
#include "core/json/date_time.h"

/// The rules of a recorded payment: the period, the texts sent, the choices offered and the
/// check of an "Update" press. Dates of the calendar are local calendar days.

/// A plan's values as a payment sends them; without a plan (or without a title or code)
/// "Standard" stands in, and the other values are neutral. A plan stored without a price (a free
/// trial) is paid at 0 in the gym's currency, "RON" when the gym has none, as the point of sale
/// sells it: the backend takes no payment without an amount.
struct PaymentPlanValues {
    bool isOnlyForThisGym = false;
    std::optional<qint64> sessions;
    bool requiresPartner = false;
    bool requiresChild = false;
    QString code;
    QString price;
    std::optional<QString> restrictedHour;
    QString title;

    bool operator==(const PaymentPlanValues &) const = default;
};
[[nodiscard]] PaymentPlanValues paymentPlanValues(const std::optional<SubscriptionModel> &plan,
                                                  const std::optional<QString> &gymCurrency);

/// Days paid: whole days from `now` to the local midnight of `lastDay` (truncated toward zero),
/// plus one. A range that ends today gives 1, as one that ends tomorrow; yesterday gives 0.
[[nodiscard]] qint64 paymentPeriod(const QDateTime &now, QDate lastDay);

/// The local midnight of `firstDay` in UTC, as ISO-8601 with milliseconds and a final Z.
[[nodiscard]] QString subscriptionStartText(QDate firstDay);

/// The member's current payment still runs: the next payment is not before `now` and the
/// sessions left are not 0 (none counted counts as some); no next payment counts as ended.
[[nodiscard]] bool isPaymentStillActive(const std::optional<DateTime> &nextPayment,
                                        const std::optional<qint64> &sessions,
                                        const QDateTime &now);

/// The discount as the choice shows it: the real number ("10.0", "12.5"), then the gym's
/// currency after a blank when it has one.
[[nodiscard]] QString selectedApplyDiscountLabel(double totalDiscount,
                                                 const std::optional<QString> &currency);

/// The discount is offered when the gym grants percentage discounts and the member has more
/// than 0 of it (a value that is no number is not more).
[[nodiscard]] bool shouldShowApplyDiscountTile(const std::optional<bool> &hasPercentageDiscount,
                                               double totalDiscount);

/// What a press of "Update" does.
enum class UpdatePaymentDecision {
    /// Fewer than two days chosen, or the last before today: the period warning.
    PeriodWarning,
    /// The plan wants a child's name or a partner's e-mail the member does not have.
    RequirementWarning,
    /// The payment is sent.
    Go,
};
[[nodiscard]] UpdatePaymentDecision
decideUpdatePayment(const QList<QDate> &selectedDates, QDate today,
                    const std::optional<SubscriptionModel> &plan, const RegularUserModel &member);
