#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// The backend's reply envelope whose `data` is a list of objects; the caller reads each element
/// into its own record. A missing `success` is false, a missing `message` "empty-message".
struct ApiResponseListV1 : JsonRecordBase<ApiResponseListV1> {
    bool success = false;
    std::optional<QList<QJsonObject>> data;
    QString message = QStringLiteral("empty-message");

    static constexpr QStringView jsonName = u"ApiResponseListV1";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = ApiResponseListV1;
        return std::tuple{
            jsonField(u"success"_s, &R::success, false),
            jsonField(u"data"_s, &R::data),
            jsonField(u"message"_s, &R::message, QStringLiteral("empty-message")),
        };
    }
    bool operator==(const ApiResponseListV1 &) const = default;
};
