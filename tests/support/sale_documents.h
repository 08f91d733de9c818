#pragma once

// Sales of the point of sale as the application stores them, for the tests that put sales of the
// demo gym in place before they look at a page or a report.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

/// A line of a sale: `quantity` of the product `name`, for `lineTotal` together.
inline QJsonObject soldLine(const QString &name, int quantity, double lineTotal) {
    using namespace Qt::StringLiterals;
    return {{u"productId"_s, QString(u"p-"_s + name)},
            {u"name"_s, name},
            {u"type"_s, u"product"_s},
            {u"quantity"_s, quantity},
            {u"unitPrice"_s, QJsonObject{{u"$double"_s, lineTotal / quantity}}},
            {u"originalPrice"_s, QString(QString::number(lineTotal / quantity) + u" RON"_s)},
            {u"lineTotal"_s, QJsonObject{{u"$double"_s, lineTotal}}},
            {u"vatGroup"_s, 1}};
}

/// A sale in lei by the demo gym's owner, made at `createdAt` (RFC 3339, or relative to the
/// present as "now-1d").
inline QJsonObject demoOwnerSale(const QString &id, const QString &paymentType, double total,
                                 const QString &createdAt, const QJsonArray &lines) {
    using namespace Qt::StringLiterals;
    return {{u"saleId"_s, id},
            {u"createdAt"_s, QJsonObject{{u"$timestamp"_s, createdAt}}},
            {u"paymentType"_s, paymentType},
            {u"total"_s, QJsonObject{{u"$double"_s, total}}},
            {u"currency"_s, u"RON"_s},
            {u"soldByAdminId"_s, u"demo-owner"_s},
            {u"soldByAdminName"_s, u"Andrei Popescu"_s},
            {u"items"_s, lines}};
}
