// Push notifications to members' devices; the local services keep them in an outbox instead.

#include "backend/backend_routes.h"
#include "backend/backend_service.h"
#include "gym_entries.h"
#include "storage.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {

using backend::JsonType;

/// POST /notifications/v1/tavrix/send-notification-to-token {"token", "title", "body"}: the title
/// is the gym's name; the token must be the device of a member of that gym.
HttpReply sendNotificationToToken(BackendCall &call) {
    // The caller must administer the gym named by "title", and this is checked before the token,
    // so a caller who does not administer it is refused even when the token is empty.
    const auto body = call.bodyObject(
        {{"token"_L1, JsonType::Text}, {"title"_L1, JsonType::Text}, {"body"_L1, JsonType::Text}});
    if (!body)
        return body.refusal();
    const QString token = body->value("token"_L1).toString();
    const QString gym = body->value("title"_L1).toString();
    if (const auto refused = call.refuseUnlessManages(gym))
        return *refused;
    if (token.isEmpty())
        return backend::refuse(400, u"Missing device token"_s);

    // When the gym has no key, the member list stays empty and every token is refused with 403,
    // not 404.
    const auto key = gym_entries::keyOfGym(call.storage, gym);
    const QList<StoredDocument> members =
        key ? call.storage.membersOf(key->name, key->code) : QList<StoredDocument>();
    // A member matches only when their stored deviceToken is a text equal to the token; a missing
    // or non-text field never matches.
    const bool isMemberDevice =
        std::any_of(members.begin(), members.end(), [&](const StoredDocument &user) {
            return user.fields.value("deviceToken"_L1).toObject().value("stringValue"_L1) == token;
        });
    if (!isMemberDevice)
        return backend::refuse(403, u"The device belongs to no member of this gym"_s);

    // The notification is only queued in push_outbox; nothing here delivers it.
    QSqlQuery query(call.storage.database());
    query.prepare(u"INSERT INTO push_outbox (sender_uid, gym, token, title, body, created_at)"
                  " VALUES (?, ?, ?, ?, ?, ?)"_s);
    query.addBindValue(call.caller.uid);
    query.addBindValue(gym);
    query.addBindValue(token);
    // The title column takes the gym's name again, since the request's title is that name.
    query.addBindValue(gym);
    query.addBindValue(body->value("body"_L1).toString());
    // Stored in milliseconds since the epoch.
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    // A failed insert answers 500 without the database's error text.
    if (!query.exec())
        return backend::refuse(500, u"Internal error"_s);
    return backend::succeed(QJsonValue::Null, u"Notification sent"_s);
}

} // namespace

void registerNotificationRoutes(BackendService &backend) {
    backend.addRoute("POST", u"/notifications/v1/tavrix/send-notification-to-token"_s,
                     sendNotificationToToken);
}

} // namespace tavrix::local_services
