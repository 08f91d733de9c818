#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QStringView>

#include "core/errors/result.h"
#include "core/logger/logger_mixin.h"
#include "features/members/member_update_payment/domain/update_payment_request_model.h"

class NotificationCenter;
class TavrixHttpClient;
class TransformDateController;

/// Sends a recorded payment to the backend and, once it has answered, tells the member's phone.
class MemberUpdatePaymentDatasource : public LoggerMixin {
public:
    static constexpr QStringView updatePaymentPath = u"/user/v1/tavrix/update-payment";

    MemberUpdatePaymentDatasource(TavrixHttpClient *client, NotificationCenter &notifications,
                                  const TransformDateController &dates);

    /// The reply object, or the failure (no connection, an error status, a body that is no
    /// object), which is logged. The notification goes out only after a reply and is not
    /// waited for.
    QCoro::Task<Result<QJsonObject>> updatePayment(UpdatePaymentRequestModel request,
                                                   PaymentNotice notice);

private:
    QPointer<TavrixHttpClient> m_client;
    NotificationCenter &m_notifications;
    const TransformDateController &m_dates;
};
