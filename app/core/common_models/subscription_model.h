#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// One subscription plan of a gym (an element of the gym's `subscriptionTypes`), also the plan
/// that the plan form sends to the backend.
struct SubscriptionModel : JsonRecordBase<SubscriptionModel> {
    std::optional<QString> title;
    std::optional<QString> price;
    std::optional<qint64> days;
    std::optional<qint64> numberOfSessions;
    std::optional<bool> requirePartner;
    std::optional<bool> requireChild;
    std::optional<bool> isSubscriptionOnlyForThisGym;
    std::optional<bool> hasRecurringPayment;
    std::optional<bool> disableGeneralAccess;
    std::optional<QString> subscriptionCode;
    std::optional<QString> restrictedHour;
    std::optional<QString> restrictedHourStart;
    std::optional<QString> ageRestriction;
    std::optional<QString> ageRestrictionMin;
    std::optional<QString> classicDiscountValue;
    std::optional<QString> classicRecurringPeriod;
    std::optional<qint64> classicRecurringPeriodDays;
    std::optional<QString> classicRecurringValue;
    std::optional<QString> levelTwoAccessTitle;
    std::optional<QString> levelTwoAccessCode;

    static constexpr QStringView jsonName = u"SubscriptionModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = SubscriptionModel;
        return std::tuple{
            jsonField(u"title"_s, &R::title),
            jsonField(u"price"_s, &R::price),
            jsonField(u"days"_s, &R::days),
            jsonField(u"numberOfSessions"_s, &R::numberOfSessions),
            jsonField(u"requirePartner"_s, &R::requirePartner),
            jsonField(u"requireChild"_s, &R::requireChild),
            jsonField(u"isSubscriptionOnlyForThisGym"_s, &R::isSubscriptionOnlyForThisGym),
            jsonField(u"hasRecurringPayment"_s, &R::hasRecurringPayment),
            jsonField(u"disableGeneralAccess"_s, &R::disableGeneralAccess),
            jsonField(u"subscriptionCode"_s, &R::subscriptionCode),
            jsonField(u"restrictedHour"_s, &R::restrictedHour),
            jsonField(u"restrictedHourStart"_s, &R::restrictedHourStart),
            jsonField(u"ageRestriction"_s, &R::ageRestriction),
            jsonField(u"ageRestrictionMin"_s, &R::ageRestrictionMin),
            jsonField(u"classicDiscountValue"_s, &R::classicDiscountValue),
            jsonField(u"classicRecurringPeriod"_s, &R::classicRecurringPeriod),
            jsonField(u"classicRecurringPeriodDays"_s, &R::classicRecurringPeriodDays),
            jsonField(u"classicRecurringValue"_s, &R::classicRecurringValue),
            jsonField(u"levelTwoAccessTitle"_s, &R::levelTwoAccessTitle),
            jsonField(u"levelTwoAccessCode"_s, &R::levelTwoAccessCode),
        };
    }
    bool operator==(const SubscriptionModel &) const = default;
};

/// The most sessions the backend keeps in a plan, a payment or a member's entry.
inline constexpr qint64 maxSessions = 1'000'000;

/// The price a plan is shown and paid at: its stored price text, or for a plan stored without one
/// (a free trial) 0 in the gym's currency, "RON" when the gym names none.
[[nodiscard]] QString priceOrZero(const SubscriptionModel &subscription,
                                  const std::optional<QString> &gymCurrency);

/// The plan's price less its classic discount, to the cent and never below 0, as "<amount>
/// <currency>" ("100 RON" less "10 RON" is "90.0 RON", "129.99 RON" less "30 RON" is
/// "99.99 RON"; a price without its currency gives the amount alone); the price text unchanged
/// (or empty) whenever that cannot be computed.
[[nodiscard]] QString priceWithClassicDiscount(const SubscriptionModel &subscription);
