/*
 * One news post, read from the gym document's news list and from the backend's creation reply.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

/// One news post as the gym document and the backend hold it.
struct NewsPostEntity : JsonRecordBase<NewsPostEntity> {
    QString content;
    QString adminName;
    QString imageUrl;
    // This is read through TimestampOrNullConverter and may be absent. readNewsFeed sorts a post
    // without a date as if it were dated now.
    std::optional<DateTime> date;
    // This may be absent. Editing or deleting a post needs an id, since EditPostRequestModel and
    // DeletePostRequestModel take postId as text.
    std::optional<QString> postId;

    static constexpr QStringView jsonName = u"NewsPostEntity";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = NewsPostEntity;
        return std::tuple{
            jsonField(u"content"_s, &R::content),
            jsonField(u"adminName"_s, &R::adminName),
            jsonField(u"imageUrl"_s, &R::imageUrl),
            jsonField<TimestampOrNullConverter>(u"date"_s, &R::date),
            jsonField(u"postId"_s, &R::postId),
        };
    }
    // The defaulted comparison covers every field, including the optional date and id.
    bool operator==(const NewsPostEntity &) const = default;
};
