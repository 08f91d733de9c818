/*
 * Holds the data of the reply to a new-member invitation, read through jsonFields. It gives the
 * gym, the gym codes added, whether the person was already registered and whether a notification
 * went out, plus optional identity fields.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

/// The data of the reply to a new-member invitation.
struct BecomeMemberResponseModel : JsonRecordBase<BecomeMemberResponseModel> {
    QString gymName;
    QList<qint64> addedGymCodes;
    bool alreadyRegistered = false;
    bool notificationSent = false;
    // userId, userName and dateOfBirth are optional, unlike the gym and status fields above.
    std::optional<QString> userId;
    std::optional<QString> userName;
    // Read through TimestampOrNullConverter instead of the default field mapping.
    std::optional<DateTime> dateOfBirth;

    static constexpr QStringView jsonName = u"BecomeMemberResponseModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = BecomeMemberResponseModel;
        return std::tuple{
            jsonField(u"gymName"_s, &R::gymName),
            jsonField(u"addedGymCodes"_s, &R::addedGymCodes),
            jsonField(u"alreadyRegistered"_s, &R::alreadyRegistered),
            jsonField(u"notificationSent"_s, &R::notificationSent),
            jsonField(u"userId"_s, &R::userId),
            jsonField(u"userName"_s, &R::userName),
            jsonField<TimestampOrNullConverter>(u"dateOfBirth"_s, &R::dateOfBirth),
        };
    }
    bool operator==(const BecomeMemberResponseModel &) const = default;
};
