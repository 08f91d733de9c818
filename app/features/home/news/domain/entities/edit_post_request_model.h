/*
 * The body of a post edit: the gym name, the post's id and its replacement text, under the keys
 * gymName, postId and newContent.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// The body of a post edit (written only).
struct EditPostRequestModel : JsonRecordBase<EditPostRequestModel> {
    QString gymName;
    QString postId;
    // The whole new text replaces the old content; it is not a partial patch.
    QString newContent;

    static constexpr QStringView jsonName = u"EditPostRequestModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = EditPostRequestModel;
        return std::tuple{
            jsonField(u"gymName"_s, &R::gymName),
            jsonField(u"postId"_s, &R::postId),
            jsonField(u"newContent"_s, &R::newContent),
        };
    }
    bool operator==(const EditPostRequestModel &) const = default;
};
