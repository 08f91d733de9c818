/*
 * Pure functions for the payment page: they turn a plan into the values sent, count the days paid,
 * format the start date and the discount label, and decide whether an "Update" press may go ahead.
 * None keeps state, and time is always passed in, so each result depends only on its arguments.
 */
#include "features/members/member_update_payment/domain/payment_rules.h"

#include <cmath>

#include "core/common_algorithms/number_formats.h"

using namespace Qt::StringLiterals;

namespace {

// 86,400 seconds a day, times a million microseconds.
constexpr qint64 microsecondsPerDay = 86'400'000'000;

const QString standardName = u"Standard"_s;

bool isSetAndNotEmpty(const std::optional<QString> &text) {
    return text && !text->isEmpty();
}

} // namespace

PaymentPlanValues paymentPlanValues(const std::optional<SubscriptionModel> &plan,
                                    const std::optional<QString> &gymCurrency) {
    PaymentPlanValues values;
    // Set before the plan check, so no plan gives "Standard" for both code and title.
    values.code = standardName;
    values.title = standardName;
    if (!plan)
        return values;
    values.isOnlyForThisGym = plan->isSubscriptionOnlyForThisGym.value_or(false);
    values.sessions = plan->numberOfSessions;
    values.requiresPartner = plan->requirePartner.value_or(false);
    values.requiresChild = plan->requireChild.value_or(false);
    values.code = plan->subscriptionCode.value_or(standardName);
    values.price = priceOrZero(*plan, gymCurrency);
    // When priceOrZero hands back the plan's own price unchanged, the classic discount's price
    // replaces it.
    if (values.price == plan->price)
        values.price = priceWithClassicDiscount(*plan);
    values.restrictedHour = plan->restrictedHour;
    values.title = plan->title.value_or(standardName);
    return values;
}

qint64 paymentPeriod(const QDateTime &now, QDate lastDay) {
    const QDateTime last(lastDay, QTime(0, 0));
    // Example: at 10:00 with lastDay today, the gap is -10 h, truncated to 0 days, plus 1 gives 1;
    // tomorrow is +14 h, also giving 1; yesterday is -34 h, giving -1 + 1 = 0.
    const qint64 micros = (last.toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) * 1000;
    // Division truncates toward zero, as the day count of a date does.
    return micros / microsecondsPerDay + 1;
}

QString subscriptionStartText(QDate firstDay) {
    const QDateTime start(firstDay, QTime(0, 0));
    // The local midnight is converted to UTC before it is formatted.
    return DateTime::fromQDateTime(start).toUtc().toIso8601String();
}

bool isPaymentStillActive(const std::optional<DateTime> &nextPayment,
                          const std::optional<qint64> &sessions, const QDateTime &now) {
    if (!nextPayment)
        return false;
    const qint64 nowMicros = DateTime::fromQDateTime(now).microsecondsSinceEpoch;
    // A next payment exactly at `now` still counts; no counted sessions defaults to 1, so only an
    // explicit 0 ends the payment.
    return nextPayment->microsecondsSinceEpoch >= nowMicros && sessions.value_or(1) != 0;
}

QString selectedApplyDiscountLabel(double totalDiscount, const std::optional<QString> &currency) {
    // The number is formatted first; the currency is appended only when set and not empty.
    QString label = plainDecimalText(totalDiscount);
    if (isSetAndNotEmpty(currency))
        label += u' ' + *currency;
    return label;
}

bool shouldShowApplyDiscountTile(const std::optional<bool> &hasPercentageDiscount,
                                 double totalDiscount) {
    // A NaN compares false, so it is never above 0.
    return hasPercentageDiscount.value_or(false) && totalDiscount > 0;
}

UpdatePaymentDecision decideUpdatePayment(const QList<QDate> &selectedDates, QDate today,
                                          const std::optional<SubscriptionModel> &plan,
                                          const RegularUserModel &member) {
    // Only the last chosen date is checked against today; an invalid last date counts as a bad
    // period.
    if (selectedDates.size() < 2 || !selectedDates.last().isValid() || selectedDates.last() < today)
        return UpdatePaymentDecision::PeriodWarning;
    // No currency is needed: only the plan's requirements are read.
    const PaymentPlanValues values = paymentPlanValues(plan, std::nullopt);
    // The child is checked before the partner; both give the same warning.
    if (values.requiresChild && !isSetAndNotEmpty(member.childName))
        return UpdatePaymentDecision::RequirementWarning;
    if (values.requiresPartner && !isSetAndNotEmpty(member.partnerEmail))
        return UpdatePaymentDecision::RequirementWarning;
    return UpdatePaymentDecision::Go;
}
