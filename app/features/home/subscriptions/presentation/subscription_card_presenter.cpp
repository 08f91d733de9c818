/*
 * Builds the lines of a plan's card from its optional fields, using translated wording and the
 * labels that DropDownUtils gives for a number of days. Each function reads only the plan it is
 * given and returns an empty text or list when the fields it needs are absent.
 */
#include "features/home/subscriptions/presentation/subscription_card_presenter.h"

#include "core/design_system/rules/drop_down_utils.h"

using namespace Qt::StringLiterals;

namespace {

// A value counts only when it is present and not empty, so a stored empty discount adds no note.
bool hasText(const std::optional<QString> &value) {
    return value && !value->isEmpty();
}

} // namespace

namespace SubscriptionCardPresenter {

QString periodLabel(const SubscriptionModel &plan) {
    return plan.days ? DropDownUtils::instance().getTextEntry(*plan.days) : QString();
}

QString accessLabel(const SubscriptionModel &plan) {
    // Without an end hour the plan reads as full time, and any start hour is ignored.
    if (!plan.restrictedHour)
        return qtTrId("full_time");
    if (plan.restrictedHourStart)
        return *plan.restrictedHourStart + u" - "_s + *plan.restrictedHour;
    return qtTrId("limited_access") + u": "_s + *plan.restrictedHour;
}

QString ageRange(const SubscriptionModel &plan) {
    // With both limits the range puts the minimum first: 14 and 17 give "14 - 17".
    if (plan.ageRestrictionMin && plan.ageRestriction)
        return *plan.ageRestrictionMin + u" - "_s + *plan.ageRestriction;
    if (plan.ageRestriction)
        return qtTrId("max_age_limit") + u' ' + *plan.ageRestriction;
    if (plan.ageRestrictionMin)
        return qtTrId("minimum_age_limit") + u' ' + *plan.ageRestrictionMin;
    return {};
}

QStringList discountNotes(const SubscriptionModel &plan) {
    QStringList notes;
    if (hasText(plan.classicDiscountValue))
        notes.append(*plan.classicDiscountValue);
    if (hasText(plan.classicRecurringValue)) {
        // A stored period label wins over stored days, and the days are looked up in the table
        // only when no label is stored. An empty result leaves the note as the bare discount
        // value.
        QString period = plan.classicRecurringPeriod.value_or(QString());
        if (!plan.classicRecurringPeriod && plan.classicRecurringPeriodDays)
            period = DropDownUtils::instance().getTextEntry(*plan.classicRecurringPeriodDays);
        notes.append(
            period.isEmpty()
                ? *plan.classicRecurringValue
                : qtTrId("discount_applied_after_period").arg(*plan.classicRecurringValue, period));
    }
    return notes;
}

} // namespace SubscriptionCardPresenter
