#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include "core/errors/result.h"
#include "features/members/member_update_payment/domain/update_payment_request_model.h"

/// Records a member's payment with the backend.
class MemberUpdatePaymentRepository {
public:
    virtual ~MemberUpdatePaymentRepository() = default;

    /// Sends the payment; once the backend has answered, the member's phone is told (without
    /// waiting, whatever becomes of it). Gives the reply object, or the failure.
    virtual QCoro::Task<Result<QJsonObject>> updatePayment(UpdatePaymentRequestModel request,
                                                           PaymentNotice notice) = 0;
};
