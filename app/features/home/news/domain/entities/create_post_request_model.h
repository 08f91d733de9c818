/*
 * The body that createNewPost sends. The gym name sits at the top level, and the post itself is
 * nested under newPost with CreatePostDataModel's keys.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"
#include "features/home/news/domain/entities/create_post_data_model.h"

/// The body of a post creation (written only).
struct CreatePostRequestModel : JsonRecordBase<CreatePostRequestModel> {
    QString gymName;
    // This is written as a nested JSON object, not flattened into the body.
    CreatePostDataModel newPost;

    // Names the record, distinct from the nested model's name.
    static constexpr QStringView jsonName = u"CreatePostRequestModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = CreatePostRequestModel;
        return std::tuple{
            jsonField(u"gymName"_s, &R::gymName),
            jsonField(u"newPost"_s, &R::newPost),
        };
    }
    bool operator==(const CreatePostRequestModel &) const = default;
};
