/*
 * Holds one inventory product with plain members read through the key table in jsonFields.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// One product of a gym's inventory (gyms/<gym>/inventory/<id>). A missing `vatGroup` is 5.
struct InventoryProduct : JsonRecordBase<InventoryProduct> {
    QString id;
    QString name;
    QString currency;
    double price = 0;
    qint64 quantity = 0;
    // The 5 here and the 5 given to vatGroup in jsonFields must agree, so that a product built in
    // code and one read without the key get the same group.
    qint64 vatGroup = 5;

    static constexpr QStringView jsonName = u"InventoryProduct";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = InventoryProduct;
        return std::tuple{
            jsonField(u"id"_s, &R::id),
            jsonField(u"name"_s, &R::name),
            jsonField(u"currency"_s, &R::currency),
            jsonField(u"price"_s, &R::price),
            jsonField(u"quantity"_s, &R::quantity),
            jsonField(u"vatGroup"_s, &R::vatGroup, 5),
        };
    }
    bool operator==(const InventoryProduct &) const = default;
};
