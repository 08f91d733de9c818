/*
 * Describes the JSON body of a new-member invitation: an e-mail, a gym code and an admin flag.
 * jsonFields writes each one under its own key.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// The body of the new-member invitation (written only).
struct BecomeMemberByEmailRequestModel : JsonRecordBase<BecomeMemberByEmailRequestModel> {
    QString email;
    QString gymCode;
    // Defaults to true, so a body built without setting it is marked as requested from an admin.
    bool isRequestedFromAdmin = true;

    static constexpr QStringView jsonName = u"BecomeMemberByEmailRequestModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = BecomeMemberByEmailRequestModel;
        return std::tuple{
            jsonField(u"email"_s, &R::email),
            jsonField(u"gymCode"_s, &R::gymCode),
            jsonField(u"isRequestedFromAdmin"_s, &R::isRequestedFromAdmin),
        };
    }
    bool operator==(const BecomeMemberByEmailRequestModel &) const = default;
};
