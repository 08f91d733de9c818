#pragma once

// A month of a gym's invoices as the backend stores them, as many as a large gym's month holds:
// the invoices page reads them all at once. Header-only, so that the benchmarks build it without
// the test-support library.

#include "firestore/firestore_write.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTimeZone>

/// `count` invoices "inv-000000".. of `gym`'s month `monthKey`, one a minute from the first
/// day of that month at 08:00 UTC, each as the backend writes an invoice of a subscription
/// sale; in commits of `perCommit`.
inline QList<QList<tavrix::local_services::DocumentWrite>>
invoicesOfAMonth(const QString &gym, const QString &monthKey, int count, int perCommit = 500) {
    const auto text = [](const QString &value) {
        return QJsonObject{{QStringLiteral("stringValue"), value}};
    };
    const QDate firstDay =
        QDate::fromString(QStringLiteral("1_") + monthKey, QStringLiteral("d_M_yyyy"));
    const QDateTime start(firstDay.isValid() ? firstDay : QDate(2025, 1, 1), QTime(8, 0),
                          QTimeZone::utc());
    QList<QList<tavrix::local_services::DocumentWrite>> commits;
    for (int i = 0; i < count; ++i) {
        if (i % perCommit == 0)
            commits.append(QList<tavrix::local_services::DocumentWrite>());
        const QString id = QStringLiteral("inv-%1").arg(i, 6, 10, QChar(u'0'));
        tavrix::local_services::DocumentWrite write;
        write.path = QStringLiteral("gyms/%1/invoices/%2/invoices/%3").arg(gym, monthKey, id);
        write.fields = {
            {QStringLiteral("clientId"), text(QStringLiteral("member-%1").arg(i))},
            {QStringLiteral("clientName"), text(QStringLiteral("Member %1").arg(i))},
            {QStringLiteral("documentUrl"),
             text(QStringLiteral("/files/invoices/%1/%2.pdf").arg(monthKey, id))},
            {QStringLiteral("gymCode"),
             QJsonObject{{QStringLiteral("integerValue"), QStringLiteral("7")}}},
            {QStringLiteral("invoiceId"), text(id)},
            {QStringLiteral("invoicePath"),
             text(QStringLiteral("invoices/%1/%2.pdf").arg(gym, id))},
            {QStringLiteral("price"), text(QStringLiteral("150 RON"))},
            {QStringLiteral("subscriptionTypeName"), text(QStringLiteral("Standard"))},
            {QStringLiteral("date"), QJsonObject{{QStringLiteral("timestampValue"),
                                                  start.addSecs(60 * i).toString(Qt::ISODate)}}}};
        commits.last().append(write);
    }
    return commits;
}
