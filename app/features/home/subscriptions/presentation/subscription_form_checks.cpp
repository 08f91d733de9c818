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

} // namespace

QString SubscriptionFormChecks::textError(const QString &text) {
    if (text.trimmed().isEmpty())
        return FormValidators::requiredMessage();
    return SubscriptionFormRules::textFits(text) ? QString() : tooLongMessage();
}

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

QString SubscriptionFormChecks::numericError(const QString &text) {
    if (text.trimmed().isEmpty())
        return FormValidators::requiredMessage();
    if (!SubscriptionFormRules::isNumeric(text))
        return qtTrId("validator_numeric");
    return SubscriptionFormRules::textFits(text) ? QString() : tooLongMessage();
}

QString SubscriptionFormChecks::sessionsError(const QString &text) {
    if (text.trimmed().isEmpty())
        return FormValidators::requiredMessage();
    if (!SubscriptionFormRules::isWholeNumber(text))
        return qtTrId("validator_numeric");
    if (!SubscriptionFormRules::sessionsFit(text))
        //% "At most %1 sessions."
        return qtTrId("sessions_at_most").arg(maxSessions);
    return {};
}

QString SubscriptionFormChecks::discountError(const QString &discount, const QString &price) {
    if (const QString error = priceError(discount); !error.isEmpty())
        return error;
    if (!SubscriptionFormRules::matchesPricePattern(price))
        return {};
    const auto isLower = SubscriptionFormRules::priceLowerThanNormalVerification(discount, price);
    return isLower.value_or(true) ? QString() : qtTrId("discount_higher_than_full_price");
}
