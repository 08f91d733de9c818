/*
 * Describes one line of a point-of-sale sale as a JSON record: the field list ties each JSON key
 * to a member, the line's kind goes through its enum's name table, and equality compares every
 * member.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/common_models/to_sell_product_type.h"
#include "core/json/json_record.h"

/// One line of a point-of-sale sale. A missing `vatGroup` is 5.
struct ProductSaleItem : JsonRecordBase<ProductSaleItem> {
    QString productId;
    QString name;
    ToSellProductType type = ToSellProductType::Subscription;
    qint64 quantity = 0;
    double unitPrice = 0;
    QString originalPrice;
    double lineTotal = 0;
    // Starts at 5, the same value the field list passes as the default for a missing key, so an
    // item made here and one read without the key agree.
    qint64 vatGroup = 5;

    static constexpr QStringView jsonName = u"ProductSaleItem";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = ProductSaleItem;
        return std::tuple{
            jsonField(u"productId"_s, &R::productId),
            jsonField(u"name"_s, &R::name),
            jsonField(u"type"_s, &R::type),
            jsonField(u"quantity"_s, &R::quantity),
            jsonField(u"unitPrice"_s, &R::unitPrice),
            jsonField(u"originalPrice"_s, &R::originalPrice),
            jsonField(u"lineTotal"_s, &R::lineTotal),
            jsonField(u"vatGroup"_s, &R::vatGroup, 5),
        };
    }
    bool operator==(const ProductSaleItem &) const = default;
};
