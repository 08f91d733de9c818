/*
 * Records and reads a gym's subscription sales by month. recordWrites builds two writes for one
 * payment: a merged month document whose id is the month key of the payment time, and a new
 * payment document under it. monthsWithPayments lists a gym's month documents, keeps those holding
 * payments and orders their keys newest first through parseMonthKey. paymentsOf returns the stored
 * fields of one month's payments. priceLessDiscount turns a price text and a discount into the
 * amount that is recorded.
 */
#include "backend/subscription_sales.h"

#include "backend/backend_call.h"
#include "firestore/firestore_value.h"
#include "plain_json.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

namespace tavrix::local_services::subscription_sales {

namespace {

// The parent of the month documents, gyms/<gym>/subscriptions_sales, shared by the writes and by
// paymentsOf.
QString monthsPath(const QString &gym) {
    return u"gyms/%1/%2"_s.arg(gym, QLatin1StringView(collectionId));
}

/// A gym's documents lie under "gyms/<gym>"; a name holding a separator names none.
bool isDocumentId(const QString &id) {
    return !id.isEmpty() && !id.contains(u'/');
}

} // namespace

QString priceLessDiscount(const QString &price, double discount) {
    const auto amount = backend::paymentAmountOf(price);
    if (!amount)
        return price;
    // A NaN, infinite, zero or negative discount is not spent, so the price is only rounded.
    const bool spendsDiscount = discount > 0 && std::isfinite(discount);
    // A price already to the cent, with nothing spent on it, is recorded as it came.
    if (!spendsDiscount && backend::isPriceText(price))
        return price;
    // Rounds to whole cents before dividing, and clamps at 0: an amount of 55 less 0.5 gives 5450
    // cents and "54.50"; 10 less 15 gives 0 cents, "0.00" and then "0.0".
    const double cents =
        std::max(0.0, std::round(((*amount) - (spendsDiscount ? discount : 0.0)) * 100));
    QString text = QString::number(cents / 100, 'f', 2);
    // 54.50 → 54.5, 65.00 → 65.0
    if (text.endsWith(u'0'))
        text.chop(1);
    // Everything from the first blank on, such as " RON", is kept as the currency; a price with no
    // blank yields the bare number.
    const qsizetype blank = price.indexOf(u' ');
    return blank < 0 ? text : text + price.mid(blank);
}

QString monthKeyOf(qint64 micros) {
    // Micros are cut to milliseconds, and the month is that of the local date, so a payment near
    // midnight at a month's end falls in the month of this machine's time zone.
    return plain_json::monthKey(QDateTime::fromMSecsSinceEpoch(micros / 1000).date());
}

std::optional<std::pair<int, int>> parseMonthKey(const QString &key) {
    // A month of one or two digits without a leading zero, so "03_2025" and "13_2025" are refused,
    // and a year of exactly four digits; the pair is (year, month), so pairs compare by year, then
    // month.
    static const QRegularExpression pattern(u"^([1-9]|1[0-2])_(\\d{4})$"_s);
    const auto match = pattern.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair{match.captured(2).toInt(), match.captured(1).toInt()};
}

QStringList newestFirst(const QStringList &keys) {
    QList<std::pair<std::pair<int, int>, QString>> months;
    for (const QString &key : keys) {
        const auto month = parseMonthKey(key);
        // A key is kept only if it parses and is not kept already, which drops repeated keys.
        if (month && std::none_of(months.cbegin(), months.cend(),
                                  [&key](const auto &known) { return known.second == key; }))
            months.append({*month, key});
    }
    // Descending by (year, month): "1_2025" comes before "12_2024".
    std::sort(months.begin(), months.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList sorted;
    for (const auto &month : months)
        sorted.append(month.second);
    return sorted;
}

QList<DocumentWrite> recordWrites(const QString &gym, const SubscriptionPayment &payment) {
    const QString monthKey = monthKeyOf(payment.paidAtMicros);
    const QString monthPath = monthsPath(gym) + u'/' + monthKey;

    DocumentWrite month;
    month.path = monthPath;
    month.fields = {{u"monthKey"_s, fv::stringValue(monthKey)}};
    // Merged: the month document may hold more than its key.
    month.mask = QList<QStringList>{{u"monthKey"_s}};

    DocumentWrite record;
    // The payment id is a fresh UUID written as 32 hex digits, so each call names a new document.
    record.path = u"%1/%2/%3"_s.arg(monthPath, QLatin1StringView(paymentsCollectionId),
                                    QUuid::createUuid().toString(QUuid::Id128));
    record.exists = false;
    record.fields = {
        {u"userName"_s, fv::stringValue(payment.userName)},
        {u"userEmail"_s, fv::stringValue(payment.userEmail)},
        {u"subscriptionTitle"_s, fv::stringValue(payment.subscriptionTitle)},
        {u"subscriptionPrice"_s, fv::stringValue(payment.subscriptionPrice)},
        {u"subscriptionSessions"_s, fv::stringValue(payment.subscriptionSessions)},
        {u"subscriptionRestrictedHour"_s, fv::stringValue(payment.subscriptionRestrictedHour)},
        {u"transactionType"_s, fv::stringValue(payment.transactionType)},
        {u"dateOfPayment"_s, fv::timestampValue(payment.paidAtMicros)},
    };
    return {month, record};
}

QStringList monthsWithPayments(const Storage &storage, const QString &gym) {
    if (!isDocumentId(gym))
        return {};
    QStringList keys;
    for (const StoredDocument &month :
         storage.collection(u"gyms/"_s + gym, QLatin1StringView(collectionId))) {
        // The month key is the last path segment, the month document's own id.
        const QString key = month.path.section(u'/', -1);
        // A month document with no payments under it is not listed.
        if (!paymentsOf(storage, gym, key).isEmpty())
            keys.append(key);
    }
    // Ids that are no month key are dropped here.
    return newestFirst(keys);
}

QList<QJsonObject> paymentsOf(const Storage &storage, const QString &gym, const QString &monthKey) {
    QList<QJsonObject> payments;
    if (!isDocumentId(gym) || !isDocumentId(monthKey))
        return payments;
    const auto documents = storage.collection(monthsPath(gym) + u'/' + monthKey,
                                              QLatin1StringView(paymentsCollectionId));
    payments.reserve(documents.size());
    for (const StoredDocument &document : documents)
        payments.append(document.fields);
    return payments;
}

} // namespace tavrix::local_services::subscription_sales
