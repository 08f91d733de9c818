/*
 * Holds one payment as four optional members read through the key table in jsonFields.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

/// One payment of a membership (an element of `GymUserEntryModel::payment`).
struct PaymentHistoryModel : JsonRecordBase<PaymentHistoryModel> {
    std::optional<QString> type;
    std::optional<QString> place;
    // The payment date is read through TimestampOrNullConverter; the type, place and subscription
    // code stay free text.
    std::optional<DateTime> payment_date;
    std::optional<QString> subscriptionCode;

    static constexpr QStringView jsonName = u"PaymentHistoryModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = PaymentHistoryModel;
        return std::tuple{
            jsonField(u"type"_s, &R::type),
            jsonField(u"place"_s, &R::place),
            jsonField<TimestampOrNullConverter>(u"payment_date"_s, &R::payment_date),
            jsonField(u"subscriptionCode"_s, &R::subscriptionCode),
        };
    }
    // Defaulted equality compares all four members, so two payments with the same date but
    // different places differ.
    bool operator==(const PaymentHistoryModel &) const = default;
};
