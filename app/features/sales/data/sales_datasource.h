#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

#include "core/common_models/api_generic_response_v1.h"
#include "core/logger/logger_mixin.h"
#include "features/sales/domain/entities/get_point_of_sales_response.h"
#include "features/sales/domain/entities/get_subscriptions_sales_response.h"

class TavrixHttpClient;

/// Asks the backend for a gym's monthly reports of subscription payments and point-of-sale
/// sales. Every failure is logged and comes back as an envelope with `success` false and no data.
class SalesDatasource : public LoggerMixin {
public:
    static constexpr QStringView subscriptionsSalesPath = u"/gym/v1/tavrix/get-subscriptions-sales";
    static constexpr QStringView pointOfSalesPath = u"/gym/v1/tavrix/get-point-of-sales";

    /// `client` may be null: every request then fails.
    explicit SalesDatasource(TavrixHttpClient *client);

    QCoro::Task<ApiGenericResponseV1<GetSubscriptionsSalesResponse>>
    getSubscriptionsSales(QString gymName, QString monthKey);
    QCoro::Task<ApiGenericResponseV1<GetPointOfSalesResponse>> getPointOfSales(QString gymName,
                                                                               QString monthKey);

    /// "gymName" always, "mKey" only for a month key that is not empty; each value
    /// percent-encoded on its own, so that a "+" or "&" in a gym name reaches the backend as it is.
    [[nodiscard]] static QUrlQuery reportQuery(const QString &gymName, const QString &monthKey);

private:
    template <typename Reply>
    QCoro::Task<ApiGenericResponseV1<Reply>> fetch(QString path, QUrlQuery query, QString what);

    QPointer<TavrixHttpClient> m_client;
};
