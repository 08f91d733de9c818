/*
 * Holds one membership as optional members filled through the key table in jsonFields. Counts,
 * names and identifiers are read by their own types, five dates are read through
 * TimestampOrNullConverter, and the payment history is read into PaymentHistoryModel records.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/common_models/payment_history_model.h"
#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

/// A member's membership in one gym (an element of `RegularUserModel::gym_subscriptions`). Made
/// without values while no membership was found.
struct GymUserEntryModel : JsonRecordBase<GymUserEntryModel> {
    // Every member is optional, so an entry can exist with no values, and a missing key stays
    // distinct from zero, false or the empty text.
    std::optional<qint64> code;
    std::optional<double> discountTotal;
    std::optional<QString> name;
    std::optional<QString> gymImagePath;
    std::optional<QString> subscriptionTypeName;
    std::optional<QString> timeSubscriptionRestriction;
    std::optional<QString> recurringJobId;
    std::optional<QString> stripeCustomerId;
    std::optional<bool> isTrainer;
    std::optional<qint64> numberOfSessions;
    // Each date member goes through TimestampOrNullConverter rather than the default reader of
    // DateTime. The snake_case keys are the document's own spelling and differ in style from the
    // camelCase ones.
    std::optional<DateTime> last_payment;
    std::optional<DateTime> next_payment;
    std::optional<DateTime> last_check_in;
    std::optional<DateTime> last_payment_check_date;
    std::optional<DateTime> subscriptionStartDate;
    // The payments nest a list of PaymentHistoryModel, each read through its own key table.
    std::optional<QList<PaymentHistoryModel>> payment;

    static constexpr QStringView jsonName = u"GymUserEntryModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = GymUserEntryModel;
        return std::tuple{
            jsonField(u"code"_s, &R::code),
            jsonField(u"discountTotal"_s, &R::discountTotal),
            jsonField(u"name"_s, &R::name),
            jsonField(u"gymImagePath"_s, &R::gymImagePath),
            jsonField(u"subscriptionTypeName"_s, &R::subscriptionTypeName),
            jsonField(u"timeSubscriptionRestriction"_s, &R::timeSubscriptionRestriction),
            jsonField(u"recurringJobId"_s, &R::recurringJobId),
            jsonField(u"stripeCustomerId"_s, &R::stripeCustomerId),
            jsonField(u"isTrainer"_s, &R::isTrainer),
            jsonField(u"numberOfSessions"_s, &R::numberOfSessions),
            jsonField<TimestampOrNullConverter>(u"last_payment"_s, &R::last_payment),
            jsonField<TimestampOrNullConverter>(u"next_payment"_s, &R::next_payment),
            jsonField<TimestampOrNullConverter>(u"last_check_in"_s, &R::last_check_in),
            jsonField<TimestampOrNullConverter>(u"last_payment_check_date"_s,
                                                &R::last_payment_check_date),
            jsonField<TimestampOrNullConverter>(u"subscriptionStartDate"_s,
                                                &R::subscriptionStartDate),
            jsonField(u"payment"_s, &R::payment),
        };
    }
    // Defaulted equality also compares the whole payment list element by element, so one changed
    // payment makes two entries unequal.
    bool operator==(const GymUserEntryModel &) const = default;
};
