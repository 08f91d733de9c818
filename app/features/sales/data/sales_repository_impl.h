#pragma once

#include "features/sales/data/sales_datasource.h"
#include "features/sales/domain/sales_repository.h"

class SalesRepositoryImpl : public SalesRepository {
public:
    explicit SalesRepositoryImpl(SalesDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<ApiGenericResponseV1<GetSubscriptionsSalesResponse>>
    getSubscriptionsSales(QString gymName, QString monthKey) override {
        return m_datasource.getSubscriptionsSales(std::move(gymName), std::move(monthKey));
    }
    QCoro::Task<ApiGenericResponseV1<GetPointOfSalesResponse>>
    getPointOfSales(QString gymName, QString monthKey) override {
        return m_datasource.getPointOfSales(std::move(gymName), std::move(monthKey));
    }

private:
    SalesDatasource &m_datasource;
};
