#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "core/errors/result.h"
#include "features/sales/domain/entities/get_point_of_sales_response.h"
#include "features/sales/domain/entities/get_subscriptions_sales_response.h"

/// The monthly sales reports of a gym. A refused or failed request, or a reply without its
/// report, is an error.
class SalesRepository {
public:
    virtual ~SalesRepository() = default;

    /// The subscription payments of `gymName` in the month `monthKey` ("3_2025"); the backend
    /// chooses the month when the key is empty.
    virtual QCoro::Task<Result<GetSubscriptionsSalesResponse>>
    getSubscriptionsSales(QString gymName, QString monthKey) = 0;
    /// The point of sale's sales of `gymName` in the month `monthKey`, chosen by the backend when
    /// the key is empty.
    virtual QCoro::Task<Result<GetPointOfSalesResponse>> getPointOfSales(QString gymName,
                                                                         QString monthKey) = 0;
};
