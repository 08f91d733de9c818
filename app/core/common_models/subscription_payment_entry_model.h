/*
 * Holds one subscription payment row as a JSON record whose members are all optional, so an absent
 * key leaves just that member empty. Price, sessions and restricted hour are kept as text. The
 * payment date is the only member read through a converter.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

/// One subscription payment of a month, as the subscription-sales reply lists it.
struct SubscriptionPaymentEntryModel : JsonRecordBase<SubscriptionPaymentEntryModel> {
    std::optional<QString> userName;
    std::optional<QString> userEmail;
    std::optional<QString> subscriptionTitle;
    std::optional<QString> subscriptionPrice;
    // Text here, although the plan itself keeps its session count as a number.
    std::optional<QString> subscriptionSessions;
    std::optional<QString> subscriptionRestrictedHour;
    // Read through TimestampOrNullConverter; every other member uses the plain conversion for its
    // type.
    std::optional<DateTime> dateOfPayment;
    std::optional<QString> transactionType;

    static constexpr QStringView jsonName = u"SubscriptionPaymentEntryModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = SubscriptionPaymentEntryModel;
        return std::tuple{
            jsonField(u"userName"_s, &R::userName),
            jsonField(u"userEmail"_s, &R::userEmail),
            jsonField(u"subscriptionTitle"_s, &R::subscriptionTitle),
            jsonField(u"subscriptionPrice"_s, &R::subscriptionPrice),
            jsonField(u"subscriptionSessions"_s, &R::subscriptionSessions),
            jsonField(u"subscriptionRestrictedHour"_s, &R::subscriptionRestrictedHour),
            jsonField<TimestampOrNullConverter>(u"dateOfPayment"_s, &R::dateOfPayment),
            jsonField(u"transactionType"_s, &R::transactionType),
        };
    }
    // Compares every member, empty ones included, so two rows with the same missing keys are
    // equal.
    bool operator==(const SubscriptionPaymentEntryModel &) const = default;
};
