#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/date_only_converter.h"
#include "core/json/json_record.h"

/// The short form of a member's current subscription inside a member row. Made with no values it
/// also stands for a missing subscription.
struct SubscriptionMiniModel : JsonRecordBase<SubscriptionMiniModel> {
    std::optional<QString> subscriptionTypeName;
    std::optional<DateTime> next_payment;

    static constexpr QStringView jsonName = u"SubscriptionMiniModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = SubscriptionMiniModel;
        return std::tuple{
            jsonField(u"subscriptionTypeName"_s, &R::subscriptionTypeName),
            jsonField<DateOnlyConverter>(u"next_payment"_s, &R::next_payment),
        };
    }
    bool operator==(const SubscriptionMiniModel &) const = default;
};

// Moves as its bytes (a text and a date).
Q_DECLARE_TYPEINFO(SubscriptionMiniModel, Q_RELOCATABLE_TYPE);
