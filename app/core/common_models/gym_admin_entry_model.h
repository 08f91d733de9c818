/*
 * Holds one gym's restriction flags for an administrator, together with the gym's code, image path
 * and name, each read from the key of the same spelling in jsonFields.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// An administrator's entry for one gym (an element of `AdminModel::gym_subscriptions`) with the
/// restrictions that apply there. Every key is required: an entry that lacks one fails to read.
struct GymAdminEntryModel : JsonRecordBase<GymAdminEntryModel> {
    // These are plain members rather than optionals: the false defaults matter only for an entry
    // built in code, since a read entry takes every value from its document.
    bool blockAccessMembersList = false;
    bool blockAddMember = false;
    bool blockCheckInView = false;
    bool blockPostDetailsAndSubscriptions = false;
    bool blockPostNews = false;
    bool blockSales = false;
    bool blockSendEmail = false;
    bool blockSessionAdjustment = false;
    bool blockStatistics = false;
    // The gym's code is a 64-bit integer here, as in the other gym records.
    qint64 code = 0;
    QString gymImagePath;
    QString name;

    static constexpr QStringView jsonName = u"GymAdminEntryModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = GymAdminEntryModel;
        return std::tuple{
            jsonField(u"blockAccessMembersList"_s, &R::blockAccessMembersList),
            jsonField(u"blockAddMember"_s, &R::blockAddMember),
            jsonField(u"blockCheckInView"_s, &R::blockCheckInView),
            jsonField(u"blockPostDetailsAndSubscriptions"_s, &R::blockPostDetailsAndSubscriptions),
            jsonField(u"blockPostNews"_s, &R::blockPostNews),
            jsonField(u"blockSales"_s, &R::blockSales),
            jsonField(u"blockSendEmail"_s, &R::blockSendEmail),
            jsonField(u"blockSessionAdjustment"_s, &R::blockSessionAdjustment),
            jsonField(u"blockStatistics"_s, &R::blockStatistics),
            jsonField(u"code"_s, &R::code),
            jsonField(u"gymImagePath"_s, &R::gymImagePath),
            jsonField(u"name"_s, &R::name),
        };
    }
    // Defaulted equality compares all twelve members, so two entries for the same gym differ as
    // soon as one restriction flag differs.
    bool operator==(const GymAdminEntryModel &) const = default;
};
