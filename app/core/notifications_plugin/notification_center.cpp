#include "core/notifications_plugin/notification_center.h"

#include <QJsonObject>

#include "core/dependency_injection/service_registry.h"
#include "core/network_requests/tavrix_http_client.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcNotificationCenter, "tavrix.notifications.NotificationCenter")

NotificationCenter::NotificationCenter(TavrixHttpClient &client)
    : LoggerMixin(lcNotificationCenter())
    , m_client(&client) {
}

NotificationCenter &NotificationCenter::instance() {
    return injector().get<NotificationCenter>();
}

QCoro::Task<> NotificationCenter::sendPushNotification(PushNotification notification) {
    QPointer<TavrixHttpClient> client = m_client;
    if (client == nullptr)
        co_return;
    // The reply is not read and a failure is not the caller's concern; the backend client's
    // own log already records it.
    const QJsonObject body = notification.toJson();
    (void)co_await client->post(sendPath.toString(), body);
}
