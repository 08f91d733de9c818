/*
 * Holds one sale, its payment type and its lines as members read through the key table in
 * jsonFields. The lines are ProductSaleItem records, and the time goes through
 * TimestampOrNullConverter.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/common_models/product_sale_item.h"
#include "core/common_models/product_sale_payment_type.h"
#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

/// One sale of the point of sale with its lines, stored whole as its own document.
struct ProductSale : JsonRecordBase<ProductSale> {
    QString saleId;
    // createdAt is the only optional member; every other member is a plain value with a default.
    std::optional<DateTime> createdAt;
    // A sale built in code is a card sale until paymentType is set.
    ProductSalePaymentType paymentType = ProductSalePaymentType::Card;
    double total = 0;
    QString currency;
    QString soldByAdminId;
    QString soldByAdminName;
    QList<ProductSaleItem> items;

    static constexpr QStringView jsonName = u"ProductSale";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = ProductSale;
        return std::tuple{
            jsonField(u"saleId"_s, &R::saleId),
            jsonField<TimestampOrNullConverter>(u"createdAt"_s, &R::createdAt),
            jsonField(u"paymentType"_s, &R::paymentType),
            jsonField(u"total"_s, &R::total),
            jsonField(u"currency"_s, &R::currency),
            jsonField(u"soldByAdminId"_s, &R::soldByAdminId),
            jsonField(u"soldByAdminName"_s, &R::soldByAdminName),
            jsonField(u"items"_s, &R::items),
        };
    }
    // Defaulted equality compares the lines too, element by element.
    bool operator==(const ProductSale &) const = default;
};
