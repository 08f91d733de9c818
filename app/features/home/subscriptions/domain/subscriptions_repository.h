#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "core/common_models/subscription_model.h"
#include "core/errors/result.h"
#include "features/home/subscriptions/domain/entities/edit_subscription_request_model.h"

/// Adding, editing and removing the subscription plans of a gym. The plans themselves are the
/// gym document's `subscriptionTypes`, which change once the backend has written them, so no
/// operation hands back a plan. A refused or failed request is an error; a refusal keeps the
/// backend's reason as the error's `serviceMessage`.
class SubscriptionsRepository {
public:
    virtual ~SubscriptionsRepository() = default;

    virtual QCoro::Task<Result<>> createNewSubscription(QString gymName,
                                                        SubscriptionModel plan) = 0;
    virtual QCoro::Task<Result<>> editSubscription(EditSubscriptionRequestModel request) = 0;
    virtual QCoro::Task<Result<>> removeSubscriptionFromGym(QString gymName,
                                                            QString subscriptionCode) = 0;
};
