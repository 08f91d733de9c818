/*
 * Describes the data of the reply to adding a plan. jsonFields maps each member to a JSON key of
 * the same name.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// The data of the reply to adding a plan.
struct AddSubscriptionResponseModel : JsonRecordBase<AddSubscriptionResponseModel> {
    QString title;
    QString price;
    QString subscriptionCode;
    // Both counts are optional, matching a plan without a period or without a session limit.
    std::optional<qint64> days;
    std::optional<qint64> numberOfSessions;

    static constexpr QStringView jsonName = u"AddSubscriptionResponseModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = AddSubscriptionResponseModel;
        return std::tuple{
            jsonField(u"title"_s, &R::title),
            jsonField(u"price"_s, &R::price),
            jsonField(u"subscriptionCode"_s, &R::subscriptionCode),
            jsonField(u"days"_s, &R::days),
            jsonField(u"numberOfSessions"_s, &R::numberOfSessions),
        };
    }
    // Compares all five members, the optional ones included.
    bool operator==(const AddSubscriptionResponseModel &) const = default;
};
