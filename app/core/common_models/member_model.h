#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/common_models/subscription_mini_model.h"
#include "core/json/date_only_converter.h"
#include "core/json/json_record.h"

/// One row of the member register as the backend's member list returns it; dates are local
/// dates at midnight.
struct MemberModel : JsonRecordBase<MemberModel> {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<DateTime> date_of_birth;
    std::optional<SubscriptionMiniModel> subscription;

    static constexpr QStringView jsonName = u"MemberModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = MemberModel;
        return std::tuple{
            jsonField(u"id"_s, &R::id),
            jsonField(u"name"_s, &R::name),
            jsonField(u"email"_s, &R::email),
            jsonField<DateOnlyConverter>(u"date_of_birth"_s, &R::date_of_birth),
            jsonField(u"subscription"_s, &R::subscription),
        };
    }
    bool operator==(const MemberModel &) const = default;
};

// A register of a hundred thousand rows grows and shifts in place (texts, dates and the
// subscription all move as their bytes).
Q_DECLARE_TYPEINFO(MemberModel, Q_RELOCATABLE_TYPE);
