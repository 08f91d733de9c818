#include "features/home/subscriptions/presentation/subscription_form_checks.h"

#include "core/design_system/form/form_validators.h"
#include "features/home/subscriptions/domain/subscription_form.h"

using namespace Qt::StringLiterals;

SubscriptionFormChecks::SubscriptionFormChecks(QObject *parent)
    : QObject(parent) {
}

QString SubscriptionFormChecks::priceError(const QString &text) {
    if (text.trimmed().isEmpty())
        return FormValidators::requiredMessage();
    return SubscriptionFormRules::matchesPricePattern(text) ? QString()
                                                            : qtTrId("price_pattern_hint");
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
    return SubscriptionFormRules::isNumeric(text) ? QString() : qtTrId("validator_numeric");
}

QString SubscriptionFormChecks::sessionsError(const QString &text) {
    if (text.trimmed().isEmpty())
        return FormValidators::requiredMessage();
    return SubscriptionFormRules::isWholeNumber(text) ? QString() : qtTrId("validator_numeric");
}

QString SubscriptionFormChecks::discountError(const QString &discount, const QString &price) {
    if (const QString error = priceError(discount); !error.isEmpty())
        return error;
    if (!SubscriptionFormRules::matchesPricePattern(price))
        return {};
    const auto isLower = SubscriptionFormRules::priceLowerThanNormalVerification(discount, price);
    return isLower.value_or(true) ? QString() : qtTrId("discount_higher_than_full_price");
}
