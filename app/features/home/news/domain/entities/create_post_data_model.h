/*
 * Holds a new post's text, author name and image address under the JSON keys content, adminName
 * and imageUrl. It is nested in CreatePostRequestModel as newPost.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// The new post inside a post creation (written only).
struct CreatePostDataModel : JsonRecordBase<CreatePostDataModel> {
    QString content;
    QString adminName;
    QString imageUrl;

    static constexpr QStringView jsonName = u"CreatePostDataModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = CreatePostDataModel;
        // Each entry pairs a JSON key with the member it is written from.
        return std::tuple{
            jsonField(u"content"_s, &R::content),
            jsonField(u"adminName"_s, &R::adminName),
            jsonField(u"imageUrl"_s, &R::imageUrl),
        };
    }
    // The defaulted comparison compares all three fields in declaration order.
    bool operator==(const CreatePostDataModel &) const = default;
};
