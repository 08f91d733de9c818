// A payment recorded at the gym's desk: the member's entry for the gym (and the partner's, for a
// plan for two) runs to the paid day, the payment joins the member's history and the month's
// subscription sales.

#include "backend/backend_routes.h"
#include "backend/backend_service.h"
#include "backend/subscription_sales.h"
#include "firestore/firestore_value.h"
#include "firestore/firestore_write.h"
#include "gym_entries.h"
#include "storage.h"

#include <QDateTime>
#include <QJsonArray>

#include <cmath>

using namespace Qt::StringLiterals;
namespace fv = tavrix::local_services::firestore_value;

namespace tavrix::local_services {

namespace {

using backend::arrayOf;
using backend::arrayValue;
using backend::integerOf;
using backend::JsonType;
using backend::mapValue;
using backend::textOf;

/// The longest period a payment may cover (the calendar offers fifty years).
constexpr qint64 maxPeriodDays = 366 * 51;

QJsonObject doubleValue(double number) {
    return {{u"doubleValue"_s, number}};
}

/// A stored number of either kind; 0 for anything else.
double numberOf(const QJsonObject &fields, QLatin1StringView name) {
    const QJsonObject value = fields.value(name).toObject();
    if (value.contains("integerValue"_L1))
        return value.value("integerValue"_L1).toString().toDouble();
    const QJsonValue number = value.value("doubleValue"_L1);
    const double d = number.isString() ? number.toString().toDouble() : number.toDouble();
    return std::isfinite(d) ? d : 0;
}

/// The ways a payment at the desk is made, as the sales report tells them apart.
const QStringList transactionTypes = {u"Cash"_s, u"Card"_s};

/// 400 unless the payment's values are ones the member's history keeps and the sales report can
/// add up: texts as long as a plan's at most, a price that is a finite amount of at least 0 with
/// its currency, sessions as a plan holds them, a start within fifty years of today and a known
/// way of paying.
std::optional<HttpReply> refuseUnlessPaymentValues(const QJsonObject &body, qint64 startMicros) {
    if (auto refused = backend::refuseLongTexts(body, backend::maxShortTextLength))
        return refused;
    if (!backend::paymentAmountOf(body.value("subscriptionPrice"_L1).toString()))
        return backend::refuse(400, u"\"subscriptionPrice\" must be an amount of at least 0 "
                                    "followed by the currency, as 150 RON or 99,50 RON."_s);
    if (auto refused = backend::refuseUnlessSessions(body.value("subscriptionSessions"_L1),
                                                     u"subscriptionSessions"_s))
        return refused;
    if (!backend::isWithinFiftyYears(startMicros))
        return backend::refuse(
            400, u"\"subscriptionStartDate\" must lie within fifty years of today."_s);
    if (!transactionTypes.contains(body.value("transactionType"_L1).toString()))
        return backend::refuse(
            400, u"\"transactionType\" must be one of: %1."_s.arg(transactionTypes.join(u", "_s)));
    return std::nullopt;
}

/// What one payment sets in a member's entry; the same for the member and the partner.
struct Payment {
    QString gymName;
    qint64 gymCode = 0;
    QString gymImagePath;
    QString title;
    QJsonValue sessions; // a whole number or null
    QString subscriptionCode;
    bool applyDiscount = false;
    /// The amount the plan costs (its price less the plan's own discount): the most of the
    /// member's discount that the payment can spend.
    double price = 0;
    qint64 nowMicros = 0;
    qint64 nextPaymentMicros = 0;
    qint64 startMicros = 0;
};

/// The user's fields with the payment recorded in their last entry of the gym (a new entry when
/// there is none), and that entry.
std::pair<QJsonObject, QJsonObject> withPayment(QJsonObject fields, const Payment &payment) {
    QJsonArray entries = arrayOf(fields, "gym_subscriptions"_L1);
    const qsizetype index =
        gym_entries::lastEntryOf(fields, {payment.gymName, payment.gymCode}).value_or(-1);
    QJsonObject entry;
    if (index >= 0) {
        entry = entries.at(index)
                    .toObject()
                    .value("mapValue"_L1)
                    .toObject()
                    .value("fields"_L1)
                    .toObject();
    } else {
        entry = {{u"code"_s, fv::integerValue(payment.gymCode)},
                 {u"name"_s, fv::stringValue(payment.gymName)},
                 {u"gymImagePath"_s, fv::stringValue(payment.gymImagePath)},
                 {u"discountTotal"_s, doubleValue(0)}};
    }

    QJsonObject record{{u"type"_s, fv::stringValue(u"Cash"_s)},
                       {u"place"_s, fv::stringValue(payment.gymName)},
                       {u"payment_date"_s, fv::timestampValue(payment.nowMicros)},
                       {u"subscriptionCode"_s, fv::stringValue(payment.subscriptionCode)}};
    if (payment.applyDiscount) {
        // The member's accumulated share is spent on this payment, as far as its price takes
        // it; what the price does not take stays the member's for a later payment.
        const double available = numberOf(entry, "discountTotal"_L1);
        const bool isLeftOver = available > payment.price;
        const double spent = isLeftOver ? payment.price : available;
        const double left = isLeftOver ? std::round((available - payment.price) * 100) / 100 : 0;
        record.insert(u"discountApplied"_s, doubleValue(spent));
        entry.insert(u"discountTotal"_s, doubleValue(left));
    }
    QJsonArray history = arrayOf(entry, "payment"_L1);
    history.append(mapValue(record));

    entry.insert(u"subscriptionTypeName"_s, fv::stringValue(payment.title));
    entry.insert(u"numberOfSessions"_s, payment.sessions.isNull()
                                            ? fv::nullValue()
                                            : fv::integerValue(payment.sessions.toInteger()));
    entry.insert(u"next_payment"_s, fv::timestampValue(payment.nextPaymentMicros));
    entry.insert(u"last_payment"_s, fv::timestampValue(payment.nowMicros));
    entry.insert(u"subscriptionStartDate"_s, fv::timestampValue(payment.startMicros));
    entry.insert(u"payment"_s, arrayValue(history));

    if (index >= 0)
        entries.replace(index, mapValue(entry));
    else
        entries.append(mapValue(entry));
    fields.insert(u"gym_subscriptions"_s, arrayValue(entries));
    if (index < 0) {
        QJsonArray gymIds = arrayOf(fields, "gymIds"_L1);
        if (!gymIds.contains(fv::integerValue(payment.gymCode)))
            gymIds.append(fv::integerValue(payment.gymCode));
        fields.insert(u"gymIds"_s, arrayValue(gymIds));
    }
    return {fields, entry};
}

/// POST /user/v1/tavrix/update-payment: a cash payment of `uid` at `gymName` for `period` days
/// from today (the member's `next_payment` is local midnight today plus the period). With
/// `isUpdateForPartner` the user whose e-mail is the member's `partnerEmail` gets the same.
/// Answers with a plain object: {gymSubscriptionsUpdated: {currentUserSubscription: {uid:
/// entry}, partnerSubscriptions: {partner uid: entry} or {}}}.
HttpReply updatePayment(BackendCall &call) {
    const auto body =
        call.bodyObject({{"subscriptionPrice"_L1, JsonType::Text},
                         {"subscriptionRestrictedHour"_L1, JsonType::Text, true, true},
                         {"subscriptionSessions"_L1, JsonType::Integer, true, true},
                         {"subscriptionTitle"_L1, JsonType::Text},
                         {"transactionType"_L1, JsonType::Text},
                         {"userEmail"_L1, JsonType::Text},
                         {"userName"_L1, JsonType::Text},
                         {"uid"_L1, JsonType::Text},
                         {"isExtendPayment"_L1, JsonType::Boolean},
                         {"isPaymentOnlyForThisGym"_L1, JsonType::Boolean},
                         {"applyDiscount"_L1, JsonType::Boolean},
                         {"isUpdateForPartner"_L1, JsonType::Boolean},
                         {"subscriptionCode"_L1, JsonType::Text},
                         {"period"_L1, JsonType::Integer},
                         {"gymName"_L1, JsonType::Text},
                         {"subscriptionStartDate"_L1, JsonType::Text}});
    if (!body)
        return body.refusal();
    const QString gymName = body->value("gymName"_L1).toString();
    if (const auto refused = call.refuseUnlessManages(gymName))
        return *refused;
    const qint64 period = body->value("period"_L1).toInteger();
    if (period < 1 || period > maxPeriodDays)
        return backend::refuse(
            400, u"\"period\" must be a number of days from 1 to %1."_s.arg(maxPeriodDays));
    const auto start = fv::parseTimestamp(body->value("subscriptionStartDate"_L1).toString());
    if (!start)
        return backend::refuse(400, u"\"subscriptionStartDate\" must be a date and time."_s);
    if (const auto refused = refuseUnlessPaymentValues(*body, *start))
        return *refused;

    const auto gym = call.document(u"gyms/"_s + gymName);
    const auto gymKey = gym_entries::keyOfGym(call.storage, gymName);
    if (!gym || !gymKey)
        return backend::refuse(404, u"No such gym"_s);
    const QString uid = body->value("uid"_L1).toString();
    const auto user =
        uid.isEmpty() || uid.contains(u'/') ? std::nullopt : call.document(u"users/"_s + uid);
    if (!user)
        return backend::refuse(404, u"No such user"_s);

    const QDateTime now = QDateTime::currentDateTime();
    Payment payment;
    payment.gymName = gymName;
    payment.gymCode = gymKey->code;
    payment.gymImagePath = textOf(gym->fields, "gymImagePath"_L1);
    payment.title = body->value("subscriptionTitle"_L1).toString();
    payment.sessions = body->value("subscriptionSessions"_L1);
    payment.subscriptionCode = body->value("subscriptionCode"_L1).toString();
    payment.applyDiscount = body->value("applyDiscount"_L1).toBool();
    // Refused above unless it is an amount.
    payment.price =
        backend::paymentAmountOf(body->value("subscriptionPrice"_L1).toString()).value_or(0);
    payment.nowMicros = now.toMSecsSinceEpoch() * 1000;
    payment.nextPaymentMicros =
        QDateTime(now.date().addDays(period), QTime(0, 0)).toMSecsSinceEpoch() * 1000;
    payment.startMicros = *start;

    QList<DocumentWrite> writes;
    const auto [memberFields, memberEntry] = withPayment(user->fields, payment);
    DocumentWrite memberWrite;
    memberWrite.path = user->path;
    memberWrite.fields = memberFields;
    // Written only over the version read, so a concurrent change is not lost.
    memberWrite.updateTime = user->updateTime;
    writes.append(memberWrite);

    QJsonObject partnerSubscriptions;
    if (body->value("isUpdateForPartner"_L1).toBool()) {
        const auto partner =
            backend::userByEmail(call.storage, textOf(user->fields, "partnerEmail"_L1));
        if (partner && partner->path != user->path) {
            Payment partnerPayment = payment;
            // The partner's own discount is theirs to spend.
            partnerPayment.applyDiscount = false;
            const auto [partnerFields, partnerEntry] = withPayment(partner->fields, partnerPayment);
            DocumentWrite partnerWrite;
            partnerWrite.path = partner->path;
            partnerWrite.fields = partnerFields;
            partnerWrite.updateTime = partner->updateTime;
            writes.append(partnerWrite);
            partnerSubscriptions.insert(partner->path.section(u'/', 1),
                                        backend::replyFields(partnerEntry));
        }
    }
    // The payment joins its month's subscription sales report, in the same commit.
    subscription_sales::SubscriptionPayment sale;
    sale.userName = body->value("userName"_L1).toString();
    sale.userEmail = body->value("userEmail"_L1).toString();
    sale.subscriptionTitle = payment.title;
    // The member paid the price less the discount spent on it.
    const QJsonObject recorded = arrayOf(memberEntry, "payment"_L1)
                                     .last()
                                     .toObject()
                                     .value("mapValue"_L1)
                                     .toObject()
                                     .value("fields"_L1)
                                     .toObject();
    sale.subscriptionPrice = subscription_sales::priceLessDiscount(
        body->value("subscriptionPrice"_L1).toString(), numberOf(recorded, "discountApplied"_L1));
    sale.subscriptionSessions =
        payment.sessions.isNull() ? QString() : QString::number(payment.sessions.toInteger());
    sale.subscriptionRestrictedHour = body->value("subscriptionRestrictedHour"_L1).toString();
    sale.transactionType = body->value("transactionType"_L1).toString();
    sale.paidAtMicros = payment.nowMicros;
    writes.append(subscription_sales::recordWrites(gymName, sale));
    if (const auto failed = call.write(writes))
        return *failed;

    return HttpReply::json(
        QJsonObject{{u"gymSubscriptionsUpdated"_s,
                     QJsonObject{{u"currentUserSubscription"_s,
                                  QJsonObject{{uid, backend::replyFields(memberEntry)}}},
                                 {u"partnerSubscriptions"_s, partnerSubscriptions}}}});
}

} // namespace

void registerPaymentRoutes(BackendService &backend) {
    backend.addRoute("POST", u"/user/v1/tavrix/update-payment"_s, updatePayment);
}

} // namespace tavrix::local_services
