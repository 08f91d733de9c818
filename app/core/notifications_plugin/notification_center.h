#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include "core/logger/logger_mixin.h"
#include "core/notifications_plugin/push_notification.h"

class TavrixHttpClient;

/// Asks the backend to push one notification to one member's device. Best effort: the caller
/// does not wait for it, and whatever happens to it changes nothing for the caller.
class NotificationCenter : public LoggerMixin {
public:
    static constexpr QStringView sendPath = u"/notifications/v1/tavrix/send-notification-to-token";

    explicit NotificationCenter(TavrixHttpClient &client);

    /// The process-wide instance, from the service registry.
    [[nodiscard]] static NotificationCenter &instance();

    /// Sends the notification through the backend client and ignores the reply. Never fails: a
    /// refused request (nobody signed in), a time-out or an error status are dropped.
    QCoro::Task<> sendPushNotification(PushNotification notification);

private:
    QPointer<TavrixHttpClient> m_client;
};
