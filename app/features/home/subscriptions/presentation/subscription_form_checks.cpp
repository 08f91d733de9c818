/*
 * Turns the plan form's field texts into the error messages the views show. Each check first
 * treats a text of only blanks as missing, then runs the SubscriptionFormRules tests in a fixed
 * order and returns the message of the first one that fails, or an empty text. The discount check
 * reuses the price check before it compares the discount with the price.
 */
#include "features/home/subscriptions/presentation/subscription_form_checks.h"

#include "core/design_system/form/form_validators.h"
#include "features/home/subscriptions/domain/subscription_form.h"

using namespace Qt::StringLiterals;

SubscriptionFormChecks::SubscriptionFormChecks(QObject *parent)
    : QObject(parent) {
}

namespace {

QString tooLongMessage() {
    //% "Use at most %1 characters."
    return qtTrId("text_too_long").arg(SubscriptionFormRules::maxTextLength);
}

QString negativeMessage() {
    //% "Use a number of 0 or more."
    return qtTrId("number_not_negative");
}

} // namespace

// Only the emptiness test trims. The length test runs on the untrimmed text, so blanks around it
// count toward the limit.
QString SubscriptionFormChecks::textError(const QString &text) {
    if (text.trimmed().isEmpty())
        return FormValidators::requiredMessage();
    return SubscriptionFormRules::textFits(text) ? QString() : tooLongMessage();
}

// The pattern is tested before the length, so amountFits only sees texts that match the price
// pattern, which it needs.
QString SubscriptionFormChecks::priceError(const QString &text) {
    if (text.trimmed().isEmpty())
        return FormValidators::requiredMessage();
    if (!SubscriptionFormRules::matchesPricePattern(text))
        return qtTrId("price_pattern_hint");
    if (!SubscriptionFormRules::amountFits(text))
        //% "Use at most %1 digits before the decimal point."
        return qtTrId("amount_too_long").arg(SubscriptionFormRules::maxAmountDigits);
    return {};
}

QString SubscriptionFormChecks::hourError(const QString &text) {
    if (text.trimmed().isEmpty())
        return FormValidators::requiredMessage();
    return SubscriptionFormRules::matchesHourPattern(text) ? QString()
                                                           : qtTrId("hour_pattern_hint");
}

QString SubscriptionFormChecks::ageError(const QString &text) {
    if (text.trimmed().isEmpty())
        return FormValidators::requiredMessage();
    // The numeric test comes before the sign test, so isNegative only sees texts the numeric check
    // takes.
    if (!SubscriptionFormRules::isNumeric(text))
        return qtTrId("validator_numeric");
    if (SubscriptionFormRules::isNegative(text))
        return negativeMessage();
    return SubscriptionFormRules::textFits(text) ? QString() : tooLongMessage();
}

QString SubscriptionFormChecks::sessionsError(const QString &text) {
    if (text.trimmed().isEmpty())
        return FormValidators::requiredMessage();
    // A number, but below 0: saying it is no number would not tell what to change.
    if (SubscriptionFormRules::isNumeric(text) && SubscriptionFormRules::isNegative(text))
        return negativeMessage();
    // The whole-number test comes after the sign test, so "1.5" gets the numeric message and "-2"
    // the negative one.
    if (!SubscriptionFormRules::isWholeNumber(text))
        return qtTrId("validator_numeric");
    if (!SubscriptionFormRules::sessionsFit(text))
        //% "At most %1 sessions."
        return qtTrId("sessions_at_most").arg(maxSessions);
    return {};
}

// The discount must first pass as a price on its own. The comparison is skipped while the price
// field does not match the price pattern, so an unfinished price puts no error on the discount.
QString SubscriptionFormChecks::discountError(const QString &discount, const QString &price) {
    if (const QString error = priceError(discount); !error.isEmpty())
        return error;
    if (!SubscriptionFormRules::matchesPricePattern(price))
        return {};
    const auto isLower = SubscriptionFormRules::priceLowerThanNormalVerification(discount, price);
    // When the comparison is absent because either side is no number, the discount passes.
    return isLower.value_or(true) ? QString() : qtTrId("discount_higher_than_full_price");
}
