#pragma once

#include "firestore/firestore_write.h"
#include "storage.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tavrix::local_services::subscription_sales {

/// The subscription payments of a gym, kept by month for the sales report. Each recorded payment
/// is a document
///     gyms/<gym>/subscriptions_sales/<month key>/payments/<payment id>
/// with the texts "userName", "userEmail", "subscriptionTitle", "subscriptionPrice" (amount, a
/// blank, the currency), "subscriptionSessions", "subscriptionRestrictedHour", "transactionType"
/// ("Card" or "Cash") and the timestamp "dateOfPayment"; its month document holds "monthKey", so
/// that the months can be listed. Whoever records a payment (the payment update) applies
/// `recordWrites` with its own change, so that the payment and its record land together.
inline constexpr auto collectionId = "subscriptions_sales";
inline constexpr auto paymentsCollectionId = "payments";

struct SubscriptionPayment {
    QString userName;
    QString userEmail;
    QString subscriptionTitle;
    QString subscriptionPrice;
    QString subscriptionSessions;
    QString subscriptionRestrictedHour;
    QString transactionType = QStringLiteral("Cash");
    qint64 paidAtMicros = 0;
};

/// What a member paid for a plan priced `price` (a payment's amount, `backend::paymentAmountOf`,
/// with or without its currency) after spending a discount of `discount`: the amount less the
/// discount, never below 0, to the cent, as "54.5 RON" (a whole amount as "65.0 RON"). Without a
/// discount a price already to the cent stays as it is, and one with more decimals is rounded
/// to the cent; a text that is no amount stays as it is.
QString priceLessDiscount(const QString &price, double discount);

/// "3_2025": the month of the local date of `micros`.
QString monthKeyOf(qint64 micros);
/// The year and month of a month key ("3_2025" → 2025, 3); nothing for any other text.
std::optional<std::pair<int, int>> parseMonthKey(const QString &key);
/// The month keys among `keys`, newest first, each once; other texts are left out.
QStringList newestFirst(const QStringList &keys);

/// The writes that record `payment` for its month's report: the month document (merged) and a
/// new payment document.
QList<DocumentWrite> recordWrites(const QString &gym, const SubscriptionPayment &payment);

/// The months of `gym` with at least one recorded payment, newest first.
QStringList monthsWithPayments(const Storage &storage, const QString &gym);
/// The stored fields of the payments recorded for `gym` in `monthKey`.
QList<QJsonObject> paymentsOf(const Storage &storage, const QString &gym, const QString &monthKey);

} // namespace tavrix::local_services::subscription_sales
