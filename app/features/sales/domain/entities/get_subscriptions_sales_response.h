#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/common_models/subscription_payment_entry_model.h"
#include "core/common_models/subscription_payment_statistics_model.h"
#include "core/json/json_record.h"

/// The subscription payments of one month: the months that have payments, the month's totals
/// and its payments by card and in cash.
struct GetSubscriptionsSalesResponse : JsonRecordBase<GetSubscriptionsSalesResponse> {
    QStringList availableMonths;
    SubscriptionPaymentStatisticsModel statistics;
    QString monthKey;
    QList<SubscriptionPaymentEntryModel> card;
    QList<SubscriptionPaymentEntryModel> cash;

    static constexpr QStringView jsonName = u"GetSubscriptionsSalesResponse";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = GetSubscriptionsSalesResponse;
        return std::tuple{
            jsonField(u"availableMonths"_s, &R::availableMonths),
            jsonField(u"statistics"_s, &R::statistics),
            jsonField(u"monthKey"_s, &R::monthKey),
            jsonField(u"card"_s, &R::card, {}),
            jsonField(u"cash"_s, &R::cash, {}),
        };
    }
    bool operator==(const GetSubscriptionsSalesResponse &) const = default;

    /// The card payments, then the cash ones, each in reply order.
    [[nodiscard]] QList<SubscriptionPaymentEntryModel> allSales() const { return card + cash; }
};
