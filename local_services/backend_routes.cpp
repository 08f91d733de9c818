/*
 * Adds the backend's notification endpoint. It checks the body and the caller's right to the gym,
 * confirms that the device token belongs to a member of that gym, and queues the message as a row
 * of the push_outbox table instead of sending it.
 */
#include "backend_service.h"
#include "storage.h"

#include <QDateTime>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {

/// POST /notifications/v1/tavrix/send-notification-to-token {"token", "title", "body"}: the title
/// is the gym's name; the token must be the device of a member of that gym. Instead of pushing,
/// the message goes to the push outbox.
HttpReply sendNotificationToToken(BackendCall &call) {
    const QJsonObject body = call.body.toObject();
    const QJsonValue token = body.value("token"_L1);
    const QJsonValue title = body.value("title"_L1);
    const QJsonValue text = body.value("body"_L1);
    // A body that is no object gives an empty object above, so its values are undefined and end in
    // this 400.
    if (!call.body.isObject() || !token.isString() || !title.isString() || !text.isString())
        return BackendService::envelope(false, u"The body needs the texts token, title and body"_s,
                                        QJsonValue::Null, 400);
    // The gym right is checked before the token, so a caller outside the gym gets 403 even with an
    // empty token.
    if (!call.caller.managesGym(title.toString()))
        return BackendService::envelope(false, u"Forbidden"_s, QJsonValue::Null, 403);
    if (token.toString().isEmpty())
        return BackendService::envelope(false, u"Missing device token"_s, QJsonValue::Null, 400);

    bool isMemberDevice = false;
    // Scans every user document; the token is read as the REST-form string field, so a user
    // without deviceToken yields an empty text, which cannot match because an empty token was
    // refused above.
    for (const auto &user : call.storage.collection(QString(), u"users"_s)) {
        const QString deviceToken =
            user.fields.value("deviceToken"_L1).toObject().value("stringValue"_L1).toString();
        if (deviceToken == token.toString() &&
            AccessRules::gymNames(user.fields).contains(title.toString())) {
            isMemberDevice = true;
            break;
        }
    }
    if (!isMemberDevice)
        return BackendService::envelope(false, u"The device belongs to no member of this gym"_s,
                                        QJsonValue::Null, 403);

    QSqlQuery query(call.storage.database());
    query.prepare(u"INSERT INTO push_outbox (sender_uid, gym, token, title, body, created_at)"
                  " VALUES (?, ?, ?, ?, ?, ?)"_s);
    // The title is bound twice: once as the gym and once as the message's title.
    query.addBindValue(call.caller.uid);
    query.addBindValue(title.toString());
    query.addBindValue(token.toString());
    query.addBindValue(title.toString());
    query.addBindValue(text.toString());
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    if (!query.exec())
        return BackendService::envelope(false, u"Internal error"_s, QJsonValue::Null, 500);
    return BackendService::envelope(true, u"Notification sent"_s);
}

} // namespace

void registerBackendRoutes(BackendService &backend) {
    backend.addRoute("POST", u"/notifications/v1/tavrix/send-notification-to-token"_s,
                     sendNotificationToToken);
}

} // namespace tavrix::local_services
