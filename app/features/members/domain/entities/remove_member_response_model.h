/*
 * Holds the data of the reply to removing a member from a gym, mapped to JSON through jsonFields.
 * It gives the member and gym, the gym codes and subscription names removed, whether the member
 * was already removed, and the member's current gym.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// The data of the reply to a member's removal.
struct RemoveMemberResponseModel : JsonRecordBase<RemoveMemberResponseModel> {
    QString userId;
    QString gymName;
    QList<qint64> removedGymCodes;
    QList<QString> removedSubscriptionNames;
    bool alreadyRemoved = false;
    // The only optional field here, so it alone can be left as nullopt.
    std::optional<QString> currentGym;

    static constexpr QStringView jsonName = u"RemoveMemberResponseModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = RemoveMemberResponseModel;
        return std::tuple{
            jsonField(u"userId"_s, &R::userId),
            jsonField(u"gymName"_s, &R::gymName),
            jsonField(u"removedGymCodes"_s, &R::removedGymCodes),
            jsonField(u"removedSubscriptionNames"_s, &R::removedSubscriptionNames),
            jsonField(u"alreadyRemoved"_s, &R::alreadyRemoved),
            jsonField(u"currentGym"_s, &R::currentGym),
        };
    }
    bool operator==(const RemoveMemberResponseModel &) const = default;
};
