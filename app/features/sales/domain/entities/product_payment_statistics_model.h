/*
 * A JSON record of one month's point-of-sale totals and sale counts. `jsonFields` maps each member
 * to the key of the same name, and the defaulted `operator==` compares every field.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

#include "core/json/json_record.h"

/// A month's totals and counters of the point of sale. Every field may be absent.
struct ProductPaymentStatisticsModel : JsonRecordBase<ProductPaymentStatisticsModel> {
    // The money totals are doubles and the counters are qint64; being optional, a field can be
    // empty rather than zero.
    std::optional<double> otherSalesTotal;
    std::optional<double> cardSalesTotal;
    std::optional<double> cashSalesTotal;
    std::optional<qint64> cardSalesCounter;
    std::optional<qint64> cashSalesCounter;
    std::optional<qint64> otherSalesCounter;
    std::optional<qint64> totalSalesCounter;
    std::optional<double> totalSales;

    static constexpr QStringView jsonName = u"ProductPaymentStatisticsModel";
    // No field here passes a default value, unlike the sale lists of the response records; the
    // optional type itself carries the absence.
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = ProductPaymentStatisticsModel;
        return std::tuple{
            jsonField(u"otherSalesTotal"_s, &R::otherSalesTotal),
            jsonField(u"cardSalesTotal"_s, &R::cardSalesTotal),
            jsonField(u"cashSalesTotal"_s, &R::cashSalesTotal),
            jsonField(u"cardSalesCounter"_s, &R::cardSalesCounter),
            jsonField(u"cashSalesCounter"_s, &R::cashSalesCounter),
            jsonField(u"otherSalesCounter"_s, &R::otherSalesCounter),
            jsonField(u"totalSalesCounter"_s, &R::totalSalesCounter),
            jsonField(u"totalSales"_s, &R::totalSales),
        };
    }
    bool operator==(const ProductPaymentStatisticsModel &) const = default;
};
