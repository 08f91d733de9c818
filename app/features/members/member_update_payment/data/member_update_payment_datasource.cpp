/*
 * Posts a recorded payment to the backend, then starts the member's push notification and gives
 * back the reply object. Every failure goes through one lambda that logs it and returns it as the
 * error. The notification is started only after the post succeeds, and is never awaited, so its
 * outcome does not affect the result.
 */
#include "features/members/member_update_payment/data/member_update_payment_datasource.h"

#include "core/async/start_task.h"
#include "core/dates/transform_date_controller.h"
#include "core/network_requests/tavrix_http_client.h"
#include "core/notifications_plugin/language_notification_controller.h"
#include "core/notifications_plugin/notification_center.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcMemberUpdatePaymentDatasource,
                        "tavrix.members.MemberUpdatePaymentDatasource")

MemberUpdatePaymentDatasource::MemberUpdatePaymentDatasource(TavrixHttpClient *client,
                                                             NotificationCenter &notifications,
                                                             const TransformDateController &dates)
    : LoggerMixin(lcMemberUpdatePaymentDatasource())
    , m_client(client)
    , m_notifications(notifications)
    , m_dates(dates) {
}

QCoro::Task<Result<QJsonObject>>
MemberUpdatePaymentDatasource::updatePayment(UpdatePaymentRequestModel request,
                                             PaymentNotice notice) {
    // Logs the error and passes it through unchanged, so each failure path is one line.
    const auto failed = [this](const AppError &error) {
        showLogsError(u"Update Payment Api - Error while update payment for this user!\nError: "_s +
                      error.message);
        return error;
    };
    // The client may be gone by the time this runs; no client fails at once without a request.
    QPointer<TavrixHttpClient> client = m_client;
    if (client == nullptr)
        co_return failed(AppError::noBackendClient());
    // Copied for the notification title and the log.
    const QString gymName = request.gymName;
    const Result<HttpResponse> reply =
        co_await client->post(updatePaymentPath.toString(), request.toJson());
    if (!reply)
        co_return failed(reply.error());

    // The backend has taken the payment: the member's phone is told, without waiting for it.
    PushNotification notification;
    notification.token = notice.deviceToken;
    notification.title = gymName;
    notification.body = LanguageNotificationController::instance().updatePaymentNotificationMessage(
        notice.languageCode, m_dates.prettyDate(notice.lastDay));
    // Not awaited: the payment's result does not wait for, or depend on, the push.
    startTask(m_notifications.sendPushNotification(std::move(notification)),
              lcMemberUpdatePaymentDatasource(), u"sendPushNotification"_s);

    // Checked after the push is started, so a reply that is no object fails even though the phone
    // was already told.
    if (!reply.value().data.isObject())
        co_return failed(AppError::badData(u"the reply is not a JSON object"_s));
    showLogsInfo(u"Payment recorded for "_s + request.uid + u" at "_s + gymName);
    co_return reply.value().data.toObject();
}
