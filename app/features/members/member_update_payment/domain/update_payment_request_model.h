/*
 * Holds the body sent when a payment is recorded, and the notice for the member's phone that goes
 * with it. The record's JSON comes from the key-to-member pairs in jsonFields, with JsonRecordBase
 * doing the conversion. The controller's onUpdatePaymentEvent fills one request and one notice
 * from the chosen plan, the chosen days and the member, and passes both to the repository
 * together.
 */
#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include "core/json/json_record.h"

/// The body of a recorded payment: every key is always sent, an absent value as null.
struct UpdatePaymentRequestModel : JsonRecordBase<UpdatePaymentRequestModel> {
    QString subscriptionPrice;
    std::optional<QString> subscriptionRestrictedHour;
    std::optional<qint64> subscriptionSessions;
    QString subscriptionTitle;
    // The controller always sets this to "Cash".
    QString transactionType;
    QString userEmail;
    QString userName;
    // The member's user id; the controller sends an empty string when the member has none.
    QString uid;
    bool isExtendPayment = false;
    bool isPaymentOnlyForThisGym = false;
    bool applyDiscount = false;
    bool isUpdateForPartner = false;
    QString subscriptionCode;
    // The controller sets this to paymentPeriod of the current time and the last chosen day.
    qint64 period = 0;
    QString gymName;
    // Text made by subscriptionStartText from the first chosen day.
    QString subscriptionStartDate;

    static constexpr QStringView jsonName = u"UpdatePaymentRequestModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = UpdatePaymentRequestModel;
        return std::tuple{
            jsonField(u"subscriptionPrice"_s, &R::subscriptionPrice),
            jsonField(u"subscriptionRestrictedHour"_s, &R::subscriptionRestrictedHour),
            jsonField(u"subscriptionSessions"_s, &R::subscriptionSessions),
            jsonField(u"subscriptionTitle"_s, &R::subscriptionTitle),
            jsonField(u"transactionType"_s, &R::transactionType),
            jsonField(u"userEmail"_s, &R::userEmail),
            jsonField(u"userName"_s, &R::userName),
            jsonField(u"uid"_s, &R::uid),
            jsonField(u"isExtendPayment"_s, &R::isExtendPayment),
            jsonField(u"isPaymentOnlyForThisGym"_s, &R::isPaymentOnlyForThisGym),
            jsonField(u"applyDiscount"_s, &R::applyDiscount),
            jsonField(u"isUpdateForPartner"_s, &R::isUpdateForPartner),
            jsonField(u"subscriptionCode"_s, &R::subscriptionCode),
            jsonField(u"period"_s, &R::period),
            jsonField(u"gymName"_s, &R::gymName),
            jsonField(u"subscriptionStartDate"_s, &R::subscriptionStartDate),
        };
    }
    // The defaulted comparison compares every member, including the optional ones.
    bool operator==(const UpdatePaymentRequestModel &) const = default;
};

/// What the member's phone is told after the payment: the device, the member's language and the
/// last paid day.
struct PaymentNotice {
    // The controller sends an empty string when the member has no token.
    QString deviceToken;
    // The controller falls back to "en" when the member has no locale code.
    QString languageCode;
    // The last of the chosen days. When only a start day is chosen, it is that start day.
    QDate lastDay;
};
