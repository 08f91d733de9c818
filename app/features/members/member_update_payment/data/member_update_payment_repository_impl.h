/*
 * Forwards updatePayment to the data source, moving the request and notice along. The data source
 * is held by reference and must outlive this repository.
 */
#pragma once

#include "features/members/member_update_payment/data/member_update_payment_datasource.h"
#include "features/members/member_update_payment/domain/member_update_payment_repository.h"

/// The recorded payments as their data source sends them.
class MemberUpdatePaymentRepositoryImpl : public MemberUpdatePaymentRepository {
public:
    explicit MemberUpdatePaymentRepositoryImpl(MemberUpdatePaymentDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<Result<QJsonObject>> updatePayment(UpdatePaymentRequestModel request,
                                                   PaymentNotice notice) override {
        return m_datasource.updatePayment(std::move(request), std::move(notice));
    }

private:
    MemberUpdatePaymentDatasource &m_datasource;
};
