#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include "core/common_models/api_generic_response_v1.h"
#include "core/common_models/subscription_model.h"
#include "core/logger/logger_mixin.h"
#include "core/network_requests/envelope_call.h"
#include "features/home/subscriptions/domain/entities/add_subscription_response_model.h"
#include "features/home/subscriptions/domain/entities/edit_subscription_request_model.h"

class TavrixHttpClient;

/// Sends the changes of a gym's plans to the backend. Never fails: a failed request, an error
/// status or a reply that does not read is logged and comes back as an envelope with `success`
/// false.
class SubscriptionsDatasource : public LoggerMixin {
public:
    static constexpr QStringView addPath = u"/gym/v1/tavrix/add-subscription";
    static constexpr QStringView editPath = u"/gym/v1/tavrix/edit-subscription";
    static constexpr QStringView removePath = u"/gym/v1/tavrix/remove-subscription";

    /// `client` may be null: every request then fails.
    explicit SubscriptionsDatasource(TavrixHttpClient *client);

    QCoro::Task<ApiGenericResponseV1<AddSubscriptionResponseModel>>
    createNewSubscription(QString gymName, SubscriptionModel plan);
    QCoro::Task<ApiGenericResponseV1<UnreadData>>
    editSubscription(EditSubscriptionRequestModel request);
    QCoro::Task<ApiGenericResponseV1<UnreadData>> removeSubscriptionFromGym(QString gymName,
                                                                            QString code);

private:
    QPointer<TavrixHttpClient> m_client;
};
