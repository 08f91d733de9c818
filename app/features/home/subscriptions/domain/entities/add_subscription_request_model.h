/*
 * Describes the JSON body for adding a plan. jsonFields gives JsonRecordBase the key for each
 * member, and the whole plan is nested under subscriptionToAdd.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/common_models/subscription_model.h"
#include "core/json/json_record.h"

/// The body of adding a plan to a gym (written only).
struct AddSubscriptionRequestModel : JsonRecordBase<AddSubscriptionRequestModel> {
    QString gymName;
    SubscriptionModel subscriptionToAdd;

    static constexpr QStringView jsonName = u"AddSubscriptionRequestModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = AddSubscriptionRequestModel;
        return std::tuple{
            jsonField(u"gymName"_s, &R::gymName),
            jsonField(u"subscriptionToAdd"_s, &R::subscriptionToAdd),
        };
    }
    // Compares both members, the nested plan included.
    bool operator==(const AddSubscriptionRequestModel &) const = default;
};
