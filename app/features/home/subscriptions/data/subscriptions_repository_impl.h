/*
 * Turns the datasource's envelopes into the repository's Result<>. Each override awaits the
 * matching datasource call and hands its envelope to envelopeOutcome along with the operation's
 * name. Callers then get only success or failure, and the add reply's plan data goes no further.
 */
#pragma once

#include "features/home/subscriptions/data/subscriptions_datasource.h"
#include "features/home/subscriptions/domain/subscriptions_repository.h"

class SubscriptionsRepositoryImpl : public SubscriptionsRepository {
public:
    explicit SubscriptionsRepositoryImpl(SubscriptionsDatasource &datasource)
        : m_datasource(datasource) {}

    // The arguments are moved on, since the datasource takes them by value.
    QCoro::Task<Result<>> createNewSubscription(QString gymName, SubscriptionModel plan) override {
        using namespace Qt::StringLiterals;
        // The stored plan reaches the list with the gym document; its reply is not needed.
        co_return envelopeOutcome(
            co_await m_datasource.createNewSubscription(std::move(gymName), std::move(plan)),
            u"createNewSubscription"_s);
    }
    QCoro::Task<Result<>> editSubscription(EditSubscriptionRequestModel request) override {
        using namespace Qt::StringLiterals;
        co_return envelopeOutcome(co_await m_datasource.editSubscription(std::move(request)),
                                  u"editSubscription"_s);
    }
    QCoro::Task<Result<>> removeSubscriptionFromGym(QString gymName,
                                                    QString subscriptionCode) override {
        using namespace Qt::StringLiterals;
        co_return envelopeOutcome(co_await m_datasource.removeSubscriptionFromGym(
                                      std::move(gymName), std::move(subscriptionCode)),
                                  u"removeSubscriptionFromGym"_s);
    }

private:
    // Held by reference, not owned, so the datasource has to outlive this repository.
    SubscriptionsDatasource &m_datasource;
};
