/*
 * Describes the JSON body for rewriting a stored plan: the gym and the plan's code pick the plan,
 * and the other members carry its new values. Every member has a JSON key of its own name.
 * buildEditRequest fills it from the plan that buildPlan makes out of the form. So an optional
 * here is empty exactly when that plan's field is empty.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// The body of a plan edit (written only). A box that is not checked is sent as null, never as
/// false.
struct EditSubscriptionRequestModel : JsonRecordBase<EditSubscriptionRequestModel> {
    // The two keys of the plan to rewrite. buildEditRequest writes the code it is given into both
    // the plan and this body.
    QString gymName;
    QString subscriptionCode;
    QString title;
    // The stored form "<amount> <currency>", as buildPlan joins them, for example "20 EUR".
    QString price;
    // Empty when the period box is unchecked or the days are not above 0, and likewise for
    // sessions that do not parse as a number.
    std::optional<qint64> days;
    std::optional<qint64> numberOfSessions;
    std::optional<bool> requirePartner;
    std::optional<bool> requireChild;
    std::optional<bool> isSubscriptionOnlyForThisGym;
    std::optional<bool> hasRecurringPayment;
    std::optional<bool> disableGeneralAccess;
    // The form's end hour goes here and its start hour into restrictedHourStart.
    std::optional<QString> restrictedHour;
    std::optional<QString> restrictedHourStart;
    // The maximum age; the minimum goes into ageRestrictionMin.
    std::optional<QString> ageRestriction;
    std::optional<QString> ageRestrictionMin;
    std::optional<QString> classicDiscountValue;
    std::optional<QString> classicRecurringPeriod;
    // Set whenever the recurring discount box is checked, even when no period label was found for
    // it.
    std::optional<qint64> classicRecurringPeriodDays;
    std::optional<QString> classicRecurringValue;
    std::optional<QString> levelTwoAccessTitle;
    std::optional<QString> levelTwoAccessCode;

    static constexpr QStringView jsonName = u"EditSubscriptionRequestModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = EditSubscriptionRequestModel;
        return std::tuple{
            jsonField(u"gymName"_s, &R::gymName),
            jsonField(u"subscriptionCode"_s, &R::subscriptionCode),
            jsonField(u"title"_s, &R::title),
            jsonField(u"price"_s, &R::price),
            jsonField(u"days"_s, &R::days),
            jsonField(u"numberOfSessions"_s, &R::numberOfSessions),
            jsonField(u"requirePartner"_s, &R::requirePartner),
            jsonField(u"requireChild"_s, &R::requireChild),
            jsonField(u"isSubscriptionOnlyForThisGym"_s, &R::isSubscriptionOnlyForThisGym),
            jsonField(u"hasRecurringPayment"_s, &R::hasRecurringPayment),
            jsonField(u"disableGeneralAccess"_s, &R::disableGeneralAccess),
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
    // Compares every member, so two bodies are equal only when all fields and their emptiness
    // match.
    bool operator==(const EditSubscriptionRequestModel &) const = default;
};
