/*
 * The body of a post deletion: the gym name and the post's id, under the keys gymName and postId.
 * removePostFromGym fills both fields.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// The body of a post deletion (written only).
struct DeletePostRequestModel : JsonRecordBase<DeletePostRequestModel> {
    QString gymName;
    // This must be the id the backend gave the post, as carried in NewsPostEntity's postId.
    QString postId;

    static constexpr QStringView jsonName = u"DeletePostRequestModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = DeletePostRequestModel;
        return std::tuple{
            jsonField(u"gymName"_s, &R::gymName),
            jsonField(u"postId"_s, &R::postId),
        };
    }
    bool operator==(const DeletePostRequestModel &) const = default;
};
