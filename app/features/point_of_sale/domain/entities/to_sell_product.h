#pragma once

#include <QString>

#include "core/common_models/to_sell_product_type.h"
#include "core/json/json_record.h"

/// One item the point of sale can sell, and one line of its cart: in the catalogue `quantity`
/// is a product's stock (1 for a plan), in the cart the quantity sold. Cart lines are matched by
/// `id`. Written to JSON, never read from it.
struct ToSellProduct : JsonRecordBase<ToSellProduct> {
    QString name;
    QString id;
    qint64 quantity = 0;
    double price = 0;
    QString currency;
    /// The price as the administrator knows it: a plan's price text, or a product's price in
    /// plain decimal form, a blank and its currency.
    QString originalPrice;
    ToSellProductType type = ToSellProductType::Product;
    qint64 vatGroup = 5;

    static constexpr QStringView jsonName = u"ToSellProduct";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = ToSellProduct;
        return std::tuple{
            jsonField(u"name"_s, &R::name),
            jsonField(u"id"_s, &R::id),
            jsonField(u"quantity"_s, &R::quantity),
            jsonField(u"price"_s, &R::price),
            jsonField(u"currency"_s, &R::currency),
            jsonField(u"originalPrice"_s, &R::originalPrice),
            jsonField(u"type"_s, &R::type),
            jsonField(u"vatGroup"_s, &R::vatGroup),
        };
    }
    bool operator==(const ToSellProduct &) const = default;

    [[nodiscard]] bool isProduct() const { return type == ToSellProductType::Product; }
};
