#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

/// One entry of a gym's daily access log: a member's visit with its times. Read from the day's
/// documents and from the access-history reply; the application writes none.
struct CheckedInModel : JsonRecordBase<CheckedInModel> {
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> time_in;
    std::optional<QString> time_out;
    std::optional<QString> image_path;
    std::optional<QString> time_in_access_level_two;
    std::optional<QString> time_out_access_level_two;
    std::optional<QString> access_level_two_title;
    std::optional<QString> access_level_two_description;
    std::optional<DateTime> dateUpdated;
    std::optional<QString> gymAccessUid;

    static constexpr QStringView jsonName = u"CheckedInModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = CheckedInModel;
        return std::tuple{
            jsonField(u"name"_s, &R::name),
            jsonField(u"email"_s, &R::email),
            jsonField(u"time_in"_s, &R::time_in),
            jsonField(u"time_out"_s, &R::time_out),
            jsonField(u"image_path"_s, &R::image_path),
            jsonField(u"time_in_access_level_two"_s, &R::time_in_access_level_two),
            jsonField(u"time_out_access_level_two"_s, &R::time_out_access_level_two),
            jsonField(u"access_level_two_title"_s, &R::access_level_two_title),
            jsonField(u"access_level_two_description"_s, &R::access_level_two_description),
            jsonField<TimestampOrNullConverter>(u"dateUpdated"_s, &R::dateUpdated),
            jsonField(u"gymAccessUid"_s, &R::gymAccessUid),
        };
    }
    bool operator==(const CheckedInModel &) const = default;
};
