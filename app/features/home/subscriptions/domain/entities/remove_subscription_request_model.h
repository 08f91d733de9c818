/*
 * Describes the JSON body for removing a plan: the gym's name and the plan's code, each under a
 * key of the same name.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// The body of removing a plan from a gym (written only).
struct RemoveSubscriptionRequestModel : JsonRecordBase<RemoveSubscriptionRequestModel> {
    QString gymName;
    QString subscriptionCode;

    static constexpr QStringView jsonName = u"RemoveSubscriptionRequestModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = RemoveSubscriptionRequestModel;
        return std::tuple{
            jsonField(u"gymName"_s, &R::gymName),
            jsonField(u"subscriptionCode"_s, &R::subscriptionCode),
        };
    }
    // Compares both members.
    bool operator==(const RemoveSubscriptionRequestModel &) const = default;
};
