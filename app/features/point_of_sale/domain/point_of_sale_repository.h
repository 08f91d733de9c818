#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "core/common_models/product_sale.h"
#include "core/errors/result.h"

/// Stores the sales of the point of sale and hands cash and card sales to the cash register.
class PointOfSaleRepository {
public:
    virtual ~PointOfSaleRepository() = default;

    /// Stores the sale under the month of its `createdAt` together with that month's counters,
    /// in one atomic commit: both are written or neither is.
    virtual QCoro::Task<Result<>> sellProduct(QString gymName, ProductSale sale) = 0;
    /// Writes the sale's receipt file for the cash-register bridge; gives its path. Fails when
    /// no receipt folder is set or the file cannot be written.
    virtual QCoro::Task<Result<QString>> saveFiscalReceipt(bool isVatRegistered,
                                                           ProductSale sale) = 0;
};
