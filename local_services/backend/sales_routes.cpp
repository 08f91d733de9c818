// The sales reports of a gym by month: the subscription payments recorded for the month's report
// (subscription_sales.h) and the point of sale's sales, each with the months that have any, the
// month's lists by the way they were paid and the month's totals.

#include "backend/backend_routes.h"
#include "backend/backend_service.h"
#include "backend/subscription_sales.h"
#include "firestore/firestore_value.h"
#include "storage.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

namespace tavrix::local_services {

namespace {

constexpr auto pointOfSaleMonths = "product_sales_statistics";
constexpr auto pointOfSaleSales = "statistics";

/// To the cent; a total too large for cents stays as it is.
double round2(double value) {
    const double cents = std::round(value * 100.0);
    return std::isfinite(cents) ? cents / 100.0 : value;
}

/// A text field of the report: texts as they are, numbers as their text, anything else null.
QJsonValue reportText(const QJsonObject &fields, const QString &name) {
    const QJsonValue value = backend::replyValue(fields.value(name).toObject());
    if (value.isString())
        return value;
    if (value.isDouble())
        return QString::number(value.toDouble());
    return QJsonValue::Null;
}

/// The amount of a price text: its first word, with "," read as "."; 0 when that is no number.
double priceAmount(const QJsonValue &price) {
    QString first = price.toString().section(u' ', 0, 0);
    first.replace(u',', u'.');
    bool ok = false;
    const double amount = first.toDouble(&ok);
    return ok && std::isfinite(amount) ? amount : 0;
}

/// Seconds of a {_seconds, _nanoseconds} value, for ordering; undated last.
double secondsOf(const QJsonValue &timestamp) {
    return timestamp.isObject() ? timestamp.toObject().value("_seconds"_L1).toDouble()
                                : -std::numeric_limits<double>::infinity();
}

void sortNewestFirst(QJsonArray &items, QLatin1StringView dateKey) {
    QList<QJsonValue> sorted(items.begin(), items.end());
    std::stable_sort(sorted.begin(), sorted.end(), [dateKey](const auto &a, const auto &b) {
        return secondsOf(a.toObject().value(dateKey)) > secondsOf(b.toObject().value(dateKey));
    });
    items = QJsonArray();
    for (const QJsonValue &item : sorted)
        items.append(item);
}

/// The month a report shows: the one asked for, else the newest with sales, else this month.
backend::Checked<QString> reportMonth(const BackendCall &call, const QStringList &months) {
    const QString asked = call.request.queryValue(u"mKey"_s);
    if (!asked.isEmpty()) {
        if (!subscription_sales::parseMonthKey(asked))
            return backend::refuse(400, u"\"mKey\" must be a month key such as 3_2025."_s);
        return asked;
    }
    if (!months.isEmpty())
        return months.first();
    return subscription_sales::monthKeyOf(QDateTime::currentMSecsSinceEpoch() * 1000);
}

/// The gym of a report's query, after the caller's rights to it are checked.
backend::Checked<QString> reportGym(const BackendCall &call) {
    const auto gym = call.queryText(u"gymName"_s);
    if (!gym)
        return gym.refusal();
    if (const auto refused = call.refuseUnlessManages(*gym))
        return *refused;
    return *gym;
}

/// GET /gym/v1/tavrix/get-subscriptions-sales?gymName=&mKey=: the subscription payments of the
/// month by card and in cash, newest first, with the month's totals and the months with any.
HttpReply subscriptionsSales(BackendCall &call) {
    const auto gym = reportGym(call);
    if (!gym)
        return gym.refusal();
    const QStringList months = subscription_sales::monthsWithPayments(call.storage, *gym);
    const auto monthKey = reportMonth(call, months);
    if (!monthKey)
        return monthKey.refusal();

    QJsonArray card;
    QJsonArray cash;
    double cardTotal = 0;
    double cashTotal = 0;
    for (const QJsonObject &fields :
         subscription_sales::paymentsOf(call.storage, *gym, *monthKey)) {
        QJsonObject payment;
        for (const QString &name :
             {u"userName"_s, u"userEmail"_s, u"subscriptionTitle"_s, u"subscriptionPrice"_s,
              u"subscriptionSessions"_s, u"subscriptionRestrictedHour"_s, u"transactionType"_s})
            payment.insert(name, reportText(fields, name));
        const QJsonValue date = backend::replyValue(fields.value("dateOfPayment"_L1).toObject());
        payment.insert(u"dateOfPayment"_s, date.isObject() ? date : QJsonValue::Null);
        const double amount = priceAmount(payment.value("subscriptionPrice"_L1));
        if (payment.value("transactionType"_L1)
                .toString()
                .compare(u"card"_s, Qt::CaseInsensitive) == 0) {
            card.append(payment);
            cardTotal = backend::addedFinite(cardTotal, amount);
        } else {
            cash.append(payment);
            cashTotal = backend::addedFinite(cashTotal, amount);
        }
    }
    sortNewestFirst(card, "dateOfPayment"_L1);
    sortNewestFirst(cash, "dateOfPayment"_L1);
    const QJsonObject statistics{
        {u"cardSalesTotal"_s, round2(cardTotal)},
        {u"cashSalesTotal"_s, round2(cashTotal)},
        {u"cardSalesCounter"_s, int(card.size())},
        {u"cashSalesCounter"_s, int(cash.size())},
        {u"totalSalesCounter"_s, int(card.size() + cash.size())},
        {u"totalSales"_s, round2(backend::addedFinite(cardTotal, cashTotal))},
    };
    return backend::succeed(QJsonObject{{u"availableMonths"_s, QJsonArray::fromStringList(months)},
                                        {u"statistics"_s, statistics},
                                        {u"monthKey"_s, *monthKey},
                                        {u"card"_s, card},
                                        {u"cash"_s, cash}});
}

/// GET /gym/v1/tavrix/get-point-of-sales?gymName=&mKey=: the point of sale's sales of the month
/// by card, in cash and otherwise, newest first, with the month's totals; the months are those
/// the point of sale keeps under product_sales_statistics.
HttpReply pointOfSales(BackendCall &call) {
    const auto gym = reportGym(call);
    if (!gym)
        return gym.refusal();
    QStringList ids;
    if (!gym->contains(u'/')) {
        for (const StoredDocument &month :
             call.storage.collection(u"gyms/"_s + *gym, QLatin1StringView(pointOfSaleMonths)))
            ids.append(month.path.section(u'/', -1));
    }
    const QStringList months = subscription_sales::newestFirst(ids);
    const auto monthKey = reportMonth(call, months);
    if (!monthKey)
        return monthKey.refusal();

    struct Kind {
        QString name;
        QJsonArray sales;
        double total = 0;
    };
    std::array<Kind, 3> kinds{Kind{u"card"_s, {}}, Kind{u"cash"_s, {}}, Kind{u"other"_s, {}}};
    const QList<StoredDocument> stored =
        gym->contains(u'/')
            ? QList<StoredDocument>{}
            : call.storage.collection(
                  u"gyms/%1/%2/%3"_s.arg(*gym, QLatin1StringView(pointOfSaleMonths), *monthKey),
                  QLatin1StringView(pointOfSaleSales));
    for (const StoredDocument &document : stored) {
        const QJsonObject sale = backend::replyFields(document.fields);
        const QString type = sale.value("paymentType"_L1).toString();
        const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                       [&type](const Kind &each) { return each.name == type; });
        // A sale of no known payment type belongs in no list.
        if (kind == kinds.end())
            continue;
        kind->sales.append(sale);
        // Only finite amounts whose sum stays finite are added: one absurd sale must not
        // turn the month's totals into nothing.
        kind->total = backend::addedFinite(kind->total, sale.value("total"_L1).toDouble());
    }
    for (Kind &kind : kinds)
        sortNewestFirst(kind.sales, "createdAt"_L1);
    const auto &[card, cash, other] = kinds;
    const QJsonObject statistics{
        {u"otherSalesTotal"_s, round2(other.total)},
        {u"cardSalesTotal"_s, round2(card.total)},
        {u"cashSalesTotal"_s, round2(cash.total)},
        {u"cardSalesCounter"_s, int(card.sales.size())},
        {u"cashSalesCounter"_s, int(cash.sales.size())},
        {u"otherSalesCounter"_s, int(other.sales.size())},
        {u"totalSalesCounter"_s, int(card.sales.size() + cash.sales.size() + other.sales.size())},
        {u"totalSales"_s,
         round2(backend::addedFinite(backend::addedFinite(card.total, cash.total), other.total))},
    };
    return backend::succeed(QJsonObject{{u"availableMonths"_s, QJsonArray::fromStringList(months)},
                                        {u"statistics"_s, statistics},
                                        {u"monthKey"_s, *monthKey},
                                        {u"card"_s, card.sales},
                                        {u"cash"_s, cash.sales},
                                        {u"other"_s, other.sales}});
}

} // namespace

void registerSalesRoutes(BackendService &backend) {
    backend.addRoute("GET", u"/gym/v1/tavrix/get-subscriptions-sales"_s, subscriptionsSales);
    backend.addRoute("GET", u"/gym/v1/tavrix/get-point-of-sales"_s, pointOfSales);
}

} // namespace tavrix::local_services
