#pragma once

#include <QString>

#include "core/json/json_record.h"

/// One push notification to one member's phone, as the backend takes it. Named fields, so that
/// a caller cannot swap the token, the title and the body by their order.
struct PushNotification : JsonRecordBase<PushNotification> {
    /// The device token of the member's phone; empty when the member has none.
    QString token;
    QString title;
    QString body;

    static constexpr QStringView jsonName = u"PushNotification";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = PushNotification;
        return std::tuple{
            jsonField(u"token"_s, &R::token),
            jsonField(u"title"_s, &R::title),
            jsonField(u"body"_s, &R::body),
        };
    }
    bool operator==(const PushNotification &) const = default;
};
