#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/common_models/product_sale.h"
#include "core/json/json_record.h"
#include "features/sales/domain/entities/product_payment_statistics_model.h"

/// The point of sale's sales of one month: the months that have sales, the month's totals and
/// its sales by the way they were paid.
struct GetPointOfSalesResponse : JsonRecordBase<GetPointOfSalesResponse> {
    QStringList availableMonths;
    ProductPaymentStatisticsModel statistics;
    QString monthKey;
    QList<ProductSale> card;
    QList<ProductSale> cash;
    QList<ProductSale> other;

    static constexpr QStringView jsonName = u"GetPointOfSalesResponse";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = GetPointOfSalesResponse;
        return std::tuple{
            jsonField(u"availableMonths"_s, &R::availableMonths),
            jsonField(u"statistics"_s, &R::statistics),
            jsonField(u"monthKey"_s, &R::monthKey),
            jsonField(u"card"_s, &R::card, {}),
            jsonField(u"cash"_s, &R::cash, {}),
            jsonField(u"other"_s, &R::other, {}),
        };
    }
    bool operator==(const GetPointOfSalesResponse &) const = default;

    /// The card sales, then the cash ones, then the others, each in reply order.
    [[nodiscard]] QList<ProductSale> allSales() const { return card + cash + other; }
};
