/*
 * Implements the point of sale's repository by handing each of its four calls, with its arguments
 * moved, straight to the one data source it is given. Sales, stock and fiscal receipts therefore
 * behave exactly as that data source describes them.
 */
#pragma once

#include "features/point_of_sale/data/point_of_sale_datasource.h"
#include "features/point_of_sale/domain/point_of_sale_repository.h"

/// The point of sale's store as its data source gives it.
class PointOfSaleRepositoryImpl : public PointOfSaleRepository {
public:
    explicit PointOfSaleRepositoryImpl(PointOfSaleDatasource &datasource)
        : m_datasource(datasource) {}

    QCoro::Task<Result<StoredSale>> sellProduct(QString gymName, ProductSale sale,
                                                QList<StockDecrement> sold) override {
        return m_datasource.sellProduct(std::move(gymName), std::move(sale), std::move(sold));
    }
    QCoro::Task<Result<QString>> prepareFiscalReceipt(QString gymName, bool isVatRegistered,
                                                      ProductSale sale) override {
        return m_datasource.prepareFiscalReceipt(std::move(gymName), isVatRegistered,
                                                 std::move(sale));
    }
    QCoro::Task<Result<QString>> saveFiscalReceipt(bool isVatRegistered,
                                                   ProductSale sale) override {
        return m_datasource.saveFiscalReceipt(isVatRegistered, std::move(sale));
    }
    QCoro::Task<Result<SettledReceipts>> recoverFiscalReceipts() override {
        return m_datasource.recoverFiscalReceipts();
    }

private:
    // Held by reference, not owned: the data source must outlive this repository and every task it
    // hands out, since each task runs the data source's own coroutine.
    PointOfSaleDatasource &m_datasource;
};
