/*
 * Holds a month's card and cash payment totals and counters as a JSON record. Every member is
 * optional, so a default-made value has none set. Totals are doubles and counters are whole
 * numbers.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// A month's totals and counters of subscription payments. Made without values while no reply
/// is at hand.
struct SubscriptionPaymentStatisticsModel : JsonRecordBase<SubscriptionPaymentStatisticsModel> {
    std::optional<double> cardSalesTotal;
    std::optional<double> cashSalesTotal;
    std::optional<qint64> cardSalesCounter;
    std::optional<qint64> cashSalesCounter;
    // Read from its own key; nothing here adds it up from the card and cash counters.
    std::optional<qint64> totalSalesCounter;
    // Like the counter above, taken as sent rather than summed from the two totals.
    std::optional<double> totalSales;

    static constexpr QStringView jsonName = u"SubscriptionPaymentStatisticsModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = SubscriptionPaymentStatisticsModel;
        return std::tuple{
            jsonField(u"cardSalesTotal"_s, &R::cardSalesTotal),
            jsonField(u"cashSalesTotal"_s, &R::cashSalesTotal),
            jsonField(u"cardSalesCounter"_s, &R::cardSalesCounter),
            jsonField(u"cashSalesCounter"_s, &R::cashSalesCounter),
            jsonField(u"totalSalesCounter"_s, &R::totalSalesCounter),
            jsonField(u"totalSales"_s, &R::totalSales),
        };
    }
    bool operator==(const SubscriptionPaymentStatisticsModel &) const = default;
};
