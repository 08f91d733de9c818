#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "core/common_models/api_generic_response_v1.h"
#include "core/common_models/subscription_model.h"
#include "core/network_requests/envelope_call.h"
#include "features/home/subscriptions/domain/entities/add_subscription_response_model.h"
#include "features/home/subscriptions/domain/entities/edit_subscription_request_model.h"

/// Adding, editing and removing the subscription plans of a gym. The plans themselves are the
/// gym document's `subscriptionTypes`, which change once the backend has written them. No
/// operation fails: a failure comes back as an envelope with `success` false and no data.
class SubscriptionsRepository {
public:
    virtual ~SubscriptionsRepository() = default;

    virtual QCoro::Task<ApiGenericResponseV1<AddSubscriptionResponseModel>>
    createNewSubscription(QString gymName, SubscriptionModel plan) = 0;
    virtual QCoro::Task<ApiGenericResponseV1<UnreadData>>
    editSubscription(EditSubscriptionRequestModel request) = 0;
    virtual QCoro::Task<ApiGenericResponseV1<UnreadData>>
    removeSubscriptionFromGym(QString gymName, QString subscriptionCode) = 0;
};
