/*
 * Holds a gym's whole document as optional members filled through the key table in jsonFields, and
 * hands four of them to QML as a read-only value. Nested lists are either read into
 * SubscriptionModel records or kept as raw JSON objects. Dates go through
 * TimestampOrNullConverter, and every other member is a scalar read by its own type. Each
 * Q_PROPERTY reads through a getter that replaces a missing value with a fixed one, so views never
 * handle the optionals.
 */
#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/common_models/subscription_model.h"
#include "core/json/json_record.h"
#include "core/json/timestamp_or_null_converter.h"

/// A gym's document in "gyms" (its id is the gym's name). Made without values while no snapshot
/// has arrived. The application writes only `sendEmailCountdown` itself; it holds and compares the
/// fields it does not interpret like the others.
///
/// Views read it as a value (`state.gym.name`): the properties give the fields they show, an
/// absent text as the empty text and an absent flag as false. A view that needs another field
/// adds its property here.
struct GymFullModel : JsonRecordBase<GymFullModel> {
    // Q_GADGET with QML_VALUE_TYPE makes the record a QML value type named gymFullModel. Its
    // CONSTANT properties carry no change signals, so a view sees new values only when it is
    // handed a new record.
    Q_GADGET
    QML_VALUE_TYPE(gymFullModel)
    Q_PROPERTY(QString name READ nameOrEmpty CONSTANT)
    Q_PROPERTY(QString gymImagePath READ gymImagePathOrEmpty CONSTANT)
    Q_PROPERTY(bool hasGenerateInvoice READ hasGenerateInvoiceOrFalse CONSTANT)
    Q_PROPERTY(bool hasInventoryAndSales READ hasInventoryAndSalesOrFalse CONSTANT)

public:
    // Every member is optional. That lets the record exist with no values at all, and lets a key
    // without a value be told apart from false, zero or the empty text.
    std::optional<qint64> code;
    // details, locations, admins and news stay as lists of raw JSON objects; code that needs their
    // contents has to read each object itself.
    std::optional<QList<QJsonObject>> details;
    // Unlike those lists, subscription types are read into SubscriptionModel records.
    std::optional<QList<SubscriptionModel>> subscriptionTypes;
    std::optional<QList<QJsonObject>> locations;
    // The only date member, read through TimestampOrNullConverter rather than the default reader
    // of DateTime.
    std::optional<DateTime> sendEmailCountdown;
    std::optional<QList<QJsonObject>> admins;
    std::optional<QString> name;
    std::optional<QString> paymentApiKey;
    std::optional<QString> invoicesSeries;
    std::optional<bool> hasInventoryAndSales;
    std::optional<bool> enableCardPaymentsBeforeEnding;
    std::optional<QList<QJsonObject>> news;
    std::optional<bool> hasGDPR;
    std::optional<bool> storeUserHistory;
    std::optional<bool> hasPersonalAgreement;
    std::optional<bool> hasMultipleSubscriptions;
    std::optional<bool> hasBirthdayCard;
    std::optional<bool> hasExpiringSubscriptionCard;
    std::optional<bool> hasTurnstileGate;
    std::optional<bool> hasNewsFeed;
    std::optional<bool> hasCheckIn;
    std::optional<bool> hasDetailsSection;
    std::optional<bool> hasPartnerControl;
    std::optional<bool> hasOnlinePayments;
    std::optional<bool> hasLocationService;
    std::optional<bool> hasSales;
    std::optional<QString> gymImagePath;
    std::optional<QString> gymEnrolmentCode;
    // Coordinates are doubles; a document may carry one without the other, since each is optional
    // on its own.
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<qint64> turnstileDelay;
    std::optional<qint64> recurringAcceptancePeriod;
    std::optional<bool> isRecurringOnlyForCardPayment;
    std::optional<bool> hasGenerateInvoice;
    std::optional<QString> gymCurrency;
    std::optional<QString> gymCountry;
    std::optional<QString> gymCompanyName;
    std::optional<QString> gymCompanyAddress;
    std::optional<QString> gymCompanyRegNumber;
    std::optional<QString> gymCompanyUniqueRegistrationCode;
    std::optional<bool> hasPercentageDiscount;
    // hasPercentageDiscount and percentageDiscount are separate keys; the record does not tie the
    // amount to the flag, so either can have a value alone.
    std::optional<double> percentageDiscount;
    std::optional<bool> hasCashRegisterIntegration;
    std::optional<bool> isVatRegistered;

    static constexpr QStringView jsonName = u"GymFullModel";
    // The quoted string, not the member's name, is the key looked up in the document, so renaming
    // a member leaves the stored key unchanged.
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = GymFullModel;
        return std::tuple{
            jsonField(u"code"_s, &R::code),
            jsonField(u"details"_s, &R::details),
            jsonField(u"subscriptionTypes"_s, &R::subscriptionTypes),
            jsonField(u"locations"_s, &R::locations),
            jsonField<TimestampOrNullConverter>(u"sendEmailCountdown"_s, &R::sendEmailCountdown),
            jsonField(u"admins"_s, &R::admins),
            jsonField(u"name"_s, &R::name),
            jsonField(u"paymentApiKey"_s, &R::paymentApiKey),
            jsonField(u"invoicesSeries"_s, &R::invoicesSeries),
            jsonField(u"hasInventoryAndSales"_s, &R::hasInventoryAndSales),
            jsonField(u"enableCardPaymentsBeforeEnding"_s, &R::enableCardPaymentsBeforeEnding),
            jsonField(u"news"_s, &R::news),
            jsonField(u"hasGDPR"_s, &R::hasGDPR),
            jsonField(u"storeUserHistory"_s, &R::storeUserHistory),
            jsonField(u"hasPersonalAgreement"_s, &R::hasPersonalAgreement),
            jsonField(u"hasMultipleSubscriptions"_s, &R::hasMultipleSubscriptions),
            jsonField(u"hasBirthdayCard"_s, &R::hasBirthdayCard),
            jsonField(u"hasExpiringSubscriptionCard"_s, &R::hasExpiringSubscriptionCard),
            jsonField(u"hasTurnstileGate"_s, &R::hasTurnstileGate),
            jsonField(u"hasNewsFeed"_s, &R::hasNewsFeed),
            jsonField(u"hasCheckIn"_s, &R::hasCheckIn),
            jsonField(u"hasDetailsSection"_s, &R::hasDetailsSection),
            jsonField(u"hasPartnerControl"_s, &R::hasPartnerControl),
            jsonField(u"hasOnlinePayments"_s, &R::hasOnlinePayments),
            jsonField(u"hasLocationService"_s, &R::hasLocationService),
            jsonField(u"hasSales"_s, &R::hasSales),
            jsonField(u"gymImagePath"_s, &R::gymImagePath),
            jsonField(u"gymEnrolmentCode"_s, &R::gymEnrolmentCode),
            jsonField(u"latitude"_s, &R::latitude),
            jsonField(u"longitude"_s, &R::longitude),
            jsonField(u"turnstileDelay"_s, &R::turnstileDelay),
            jsonField(u"recurringAcceptancePeriod"_s, &R::recurringAcceptancePeriod),
            jsonField(u"isRecurringOnlyForCardPayment"_s, &R::isRecurringOnlyForCardPayment),
            jsonField(u"hasGenerateInvoice"_s, &R::hasGenerateInvoice),
            jsonField(u"gymCurrency"_s, &R::gymCurrency),
            jsonField(u"gymCountry"_s, &R::gymCountry),
            jsonField(u"gymCompanyName"_s, &R::gymCompanyName),
            jsonField(u"gymCompanyAddress"_s, &R::gymCompanyAddress),
            jsonField(u"gymCompanyRegNumber"_s, &R::gymCompanyRegNumber),
            jsonField(u"gymCompanyUniqueRegistrationCode"_s, &R::gymCompanyUniqueRegistrationCode),
            jsonField(u"hasPercentageDiscount"_s, &R::hasPercentageDiscount),
            jsonField(u"percentageDiscount"_s, &R::percentageDiscount),
            jsonField(u"hasCashRegisterIntegration"_s, &R::hasCashRegisterIntegration),
            jsonField(u"isVatRegistered"_s, &R::isVatRegistered),
        };
    }
    // Defaulted equality compares all members, including the raw JSON lists. A flag with no value
    // and a flag of false differ here, although the property shows false for both.
    bool operator==(const GymFullModel &) const = default;

    [[nodiscard]] QString nameOrEmpty() const { return name.value_or(QString()); }
    [[nodiscard]] QString gymImagePathOrEmpty() const { return gymImagePath.value_or(QString()); }
    [[nodiscard]] bool hasGenerateInvoiceOrFalse() const {
        return hasGenerateInvoice.value_or(false);
    }
    [[nodiscard]] bool hasInventoryAndSalesOrFalse() const {
        return hasInventoryAndSales.value_or(false);
    }
};
