#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// The body of a member's removal from a gym: the gym document's locations go as stored.
struct RemoveMemberRequestModel : JsonRecordBase<RemoveMemberRequestModel> {
    QString userId;
    QString gymName;
    QList<QJsonObject> locations;

    static constexpr QStringView jsonName = u"RemoveMemberRequestModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = RemoveMemberRequestModel;
        return std::tuple{
            jsonField(u"userId"_s, &R::userId),
            jsonField(u"gymName"_s, &R::gymName),
            jsonField(u"locations"_s, &R::locations),
        };
    }
    bool operator==(const RemoveMemberRequestModel &) const = default;
};
