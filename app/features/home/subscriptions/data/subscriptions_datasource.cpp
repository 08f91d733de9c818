/*
 * Builds the request bodies for adding, editing and removing a gym's plans and sends them as POST,
 * PATCH and DELETE through the HTTP client. Each method awaits callForEnvelope and passes the
 * reply to envelopeOrFailure. That call also gets this object as the logger, a success text ending
 * in the gym's name and a failure text.
 */
#include "features/home/subscriptions/data/subscriptions_datasource.h"

#include "core/network_requests/tavrix_http_client.h"
#include "features/home/subscriptions/domain/entities/add_subscription_request_model.h"
#include "features/home/subscriptions/domain/entities/remove_subscription_request_model.h"

using namespace Qt::StringLiterals;

// The category this datasource logs under, handed to LoggerMixin in the constructor.
TAVRIX_LOGGING_CATEGORY(lcSubscriptionsDatasource, "tavrix.home.SubscriptionsDatasource")

SubscriptionsDatasource::SubscriptionsDatasource(TavrixHttpClient *client)
    : LoggerMixin(lcSubscriptionsDatasource())
    , m_client(client) {
}

QCoro::Task<ApiGenericResponseV1<AddSubscriptionResponseModel>>
SubscriptionsDatasource::createNewSubscription(QString gymName, SubscriptionModel plan) {
    // The gym's name and the plan go into one body, with the plan nested under subscriptionToAdd.
    AddSubscriptionRequestModel request;
    request.gymName = gymName;
    request.subscriptionToAdd = std::move(plan);
    // Only this call passes a reader, so only the add reply's data is decoded, into
    // AddSubscriptionResponseModel through its JsonCodec.
    auto reply = co_await callForEnvelope<AddSubscriptionResponseModel>(
        m_client, "POST", addPath.toString(), request.toJson(),
        [](const QJsonValue &data) { return JsonCodec<AddSubscriptionResponseModel>::read(data); });
    co_return envelopeOrFailure(std::move(reply), *this,
                                u"Create new subscription type successfully -- "_s + gymName,
                                u"Failed to write new subscription type \nWith error: "_s);
}

QCoro::Task<ApiGenericResponseV1<UnreadData>>
SubscriptionsDatasource::editSubscription(EditSubscriptionRequestModel request) {
    // The name is taken out before the call so that the success text can show which gym was
    // edited.
    const QString gymName = request.gymName;
    // No reader is passed here or for removal, so the envelope's data stays UnreadData.
    auto reply = co_await callForEnvelope(m_client, "PATCH", editPath.toString(), request.toJson());
    co_return envelopeOrFailure(std::move(reply), *this,
                                u"Edited subscription successfully! -- "_s + gymName,
                                u"Failed to rewrite subscription \nWith error: "_s);
}

QCoro::Task<ApiGenericResponseV1<UnreadData>>
SubscriptionsDatasource::removeSubscriptionFromGym(QString gymName, QString code) {
    // The body carries only the gym and the plan's code, and the backend picks the plan to drop by
    // them.
    RemoveSubscriptionRequestModel request;
    request.gymName = gymName;
    request.subscriptionCode = code;
    auto reply =
        co_await callForEnvelope(m_client, "DELETE", removePath.toString(), request.toJson());
    co_return envelopeOrFailure(std::move(reply), *this,
                                u"Removed subscription successfully! -- "_s + gymName,
                                u"Failed to delete subscription \nWith error: "_s);
}
