#pragma once

#include "features/home/subscriptions/data/subscriptions_datasource.h"
#include "features/home/subscriptions/domain/subscriptions_repository.h"

class SubscriptionsRepositoryImpl : public SubscriptionsRepository {
public:
    explicit SubscriptionsRepositoryImpl(SubscriptionsDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<ApiGenericResponseV1<AddSubscriptionResponseModel>>
    createNewSubscription(QString gymName, SubscriptionModel plan) override {
        return m_datasource.createNewSubscription(std::move(gymName), std::move(plan));
    }
    QCoro::Task<ApiGenericResponseV1<UnreadData>>
    editSubscription(EditSubscriptionRequestModel request) override {
        return m_datasource.editSubscription(std::move(request));
    }
    QCoro::Task<ApiGenericResponseV1<UnreadData>>
    removeSubscriptionFromGym(QString gymName, QString subscriptionCode) override {
        return m_datasource.removeSubscriptionFromGym(std::move(gymName),
                                                      std::move(subscriptionCode));
    }

private:
    SubscriptionsDatasource &m_datasource;
};
