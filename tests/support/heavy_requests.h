#pragma once

// What one account can ask of the services that costs them most: many documents of many values,
// a query that reads and tests a whole collection and answers nothing, commits of many
// documents, and array transforms of many elements. The test that one caller cannot hold the others
// back and its benchmark ask the same; header-only, so that the benchmark builds it without the
// test-support library.

#include "firestore/firestore_write.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

/// A Firestore integer value.
inline QJsonObject integerValue(qint64 value) {
    return {{QStringLiteral("integerValue"), QString::number(value)}};
}

/// `count` Firestore integers, `from` and those after it.
inline QJsonArray integerValues(qint64 from, int count) {
    QJsonArray values;
    for (qint64 i = from; i < from + count; ++i)
        values.append(integerValue(i));
    return values;
}

/// `count` fields "f0".."f<count-1>" holding whole numbers.
inline QJsonObject numberedFields(int count) {
    QJsonObject fields;
    for (int i = 0; i < count; ++i)
        fields.insert(QStringLiteral("f%1").arg(i), integerValue(i));
    return fields;
}

/// `count` products "p0".."p<count-1>" of `gym`'s inventory, each of ten numbered fields (so
/// that every one holds 3 in "f3").
inline QList<tavrix::local_services::DocumentWrite> numberedProducts(const QString &gym,
                                                                     int count) {
    QList<tavrix::local_services::DocumentWrite> products;
    for (int i = 0; i < count; ++i) {
        tavrix::local_services::DocumentWrite write;
        write.path = QStringLiteral("gyms/%1/inventory/p%2").arg(gym).arg(i);
        write.fields = numberedFields(10);
        products.append(write);
    }
    return products;
}

/// The body of a query of an inventory that reads and tests every product of
/// `numberedProducts` and answers none.
inline QByteArray everyProductTestedNoneAnswered() {
    const QJsonObject nowhere{
        {QStringLiteral("fieldFilter"),
         QJsonObject{{QStringLiteral("field"),
                      QJsonObject{{QStringLiteral("fieldPath"), QStringLiteral("f3")}}},
                     {QStringLiteral("op"), QStringLiteral("NOT_EQUAL")},
                     {QStringLiteral("value"), integerValue(3)}}}};
    const QJsonObject structuredQuery{
        {QStringLiteral("from"),
         QJsonArray{QJsonObject{{QStringLiteral("collectionId"), QStringLiteral("inventory")}}}},
        {QStringLiteral("where"), nowhere}};
    return QJsonDocument(QJsonObject{{QStringLiteral("structuredQuery"), structuredQuery}})
        .toJson(QJsonDocument::Compact);
}

/// The body of a commit that writes `documents` documents named `namePrefix` + 0, 1, ..., each
/// of `fields` numbered fields.
inline QByteArray numberedCommit(const QString &namePrefix, int documents, int fields) {
    QJsonArray writes;
    for (int i = 0; i < documents; ++i) {
        writes.append(QJsonObject{
            {QStringLiteral("update"),
             QJsonObject{{QStringLiteral("name"), QString(namePrefix + QString::number(i))},
                         {QStringLiteral("fields"), numberedFields(fields)}}}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("writes"), writes}})
        .toJson(QJsonDocument::Compact);
}

/// A field transform of the array `field`: `op` ("appendMissingElements", "removeAllFromArray")
/// with `values`.
inline QJsonObject arrayTransform(const QString &field, const char *op, const QJsonArray &values) {
    return {{QStringLiteral("fieldPath"), field},
            {QLatin1String(op), QJsonObject{{QStringLiteral("values"), values}}}};
}

/// A write of the document `name` that sets the fields n0 ... n`count - 1` of its map `map` to
/// 1, 2, ... by an update mask of their paths, one by one.
inline QJsonObject maskedMapUpdate(const QString &name, const QString &map, int count) {
    QJsonArray paths;
    QJsonObject fields;
    for (int i = 0; i < count; ++i) {
        paths.append(QStringLiteral("%1.n%2").arg(map).arg(i));
        fields.insert(QStringLiteral("n%1").arg(i), integerValue(i + 1));
    }
    const QJsonObject mapValue{
        {QStringLiteral("mapValue"), QJsonObject{{QStringLiteral("fields"), fields}}}};
    return {{QStringLiteral("update"),
             QJsonObject{{QStringLiteral("name"), name},
                         {QStringLiteral("fields"), QJsonObject{{map, mapValue}}}}},
            {QStringLiteral("updateMask"), QJsonObject{{QStringLiteral("fieldPaths"), paths}}}};
}

/// The body of a commit of one write of the document `name` that applies `fieldTransforms`.
inline QByteArray transformCommit(const QString &name, const QJsonArray &fieldTransforms) {
    const QJsonObject write{{QStringLiteral("transform"),
                             QJsonObject{{QStringLiteral("document"), name},
                                         {QStringLiteral("fieldTransforms"), fieldTransforms}}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("writes"), QJsonArray{write}}})
        .toJson(QJsonDocument::Compact);
}
