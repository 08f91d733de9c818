/*
 * Adapts `SalesDatasource` to the `SalesRepository` interface. Each report's envelope goes through
 * `envelopeResult`, labelled with the operation name, and comes back as a `Result`.
 */
#pragma once

#include "features/sales/data/sales_datasource.h"
#include "features/sales/domain/sales_repository.h"

class SalesRepositoryImpl : public SalesRepository {
public:
    /* The datasource is held by reference, so it must outlive the repository. */
    explicit SalesRepositoryImpl(SalesDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<Result<GetSubscriptionsSalesResponse>>
    getSubscriptionsSales(QString gymName, QString monthKey) override {
        using namespace Qt::StringLiterals;
        /* The coroutine owns its string copies, so it moves them on to the datasource call. */
        co_return envelopeResult(
            co_await m_datasource.getSubscriptionsSales(std::move(gymName), std::move(monthKey)),
            u"getSubscriptionsSales"_s);
    }
    QCoro::Task<Result<GetPointOfSalesResponse>> getPointOfSales(QString gymName,
                                                                 QString monthKey) override {
        using namespace Qt::StringLiterals;
        co_return envelopeResult(
            co_await m_datasource.getPointOfSales(std::move(gymName), std::move(monthKey)),
            u"getPointOfSales"_s);
    }

private:
    SalesDatasource &m_datasource;
};
