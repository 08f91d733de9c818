#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include "core/common_models/constant_item_model.h"
#include "core/common_models/subscription_model.h"
#include "features/home/subscriptions/domain/entities/edit_subscription_request_model.h"

/// The texts and boxes of the plan form, as views name them when they change.
namespace SubscriptionFormField {
Q_NAMESPACE
QML_ELEMENT

enum class Text {
    Title,
    Price,
    RestrictedHourEnd,
    RestrictedHourStart,
    Sessions,
    MaxAge,
    MinAge,
    LevelTwoAccessTitle,
    LevelTwoAccessCode,
    ClassicDiscount,
    ClassicRecurringDiscount,
};
Q_ENUM_NS(Text)

enum class Box {
    HasRestrictedHourEnd,
    HasRestrictedHourStart,
    HasSessionsLimit,
    HasPeriod,
    HasMaxAge,
    HasMinAge,
    DisableGeneralAccess,
    RequirePartner,
    RequireChild,
    HasLevelTwoAccess,
    HasClassicDiscount,
    HasClassicRecurringDiscount,
    IsSubscriptionOnlyForThisGym,
    HasRecurringPayment,
};
Q_ENUM_NS(Box)

} // namespace SubscriptionFormField

/// What the plan form holds: its eleven texts, its boxes and its two chosen periods. Periods are
/// held as days, so that a change of language while the form is open changes only their labels.
struct SubscriptionForm {
    Q_GADGET
    QML_VALUE_TYPE(subscriptionForm)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString price MEMBER price CONSTANT)
    Q_PROPERTY(QString restrictedHourEnd MEMBER restrictedHourEnd CONSTANT)
    Q_PROPERTY(QString restrictedHourStart MEMBER restrictedHourStart CONSTANT)
    Q_PROPERTY(QString sessions MEMBER sessions CONSTANT)
    Q_PROPERTY(QString maxAge MEMBER maxAge CONSTANT)
    Q_PROPERTY(QString minAge MEMBER minAge CONSTANT)
    Q_PROPERTY(QString levelTwoAccessTitle MEMBER levelTwoAccessTitle CONSTANT)
    Q_PROPERTY(QString levelTwoAccessCode MEMBER levelTwoAccessCode CONSTANT)
    Q_PROPERTY(QString classicDiscount MEMBER classicDiscount CONSTANT)
    Q_PROPERTY(QString classicRecurringDiscount MEMBER classicRecurringDiscount CONSTANT)
    Q_PROPERTY(bool hasRestrictedHourEnd MEMBER hasRestrictedHourEnd CONSTANT)
    Q_PROPERTY(bool hasRestrictedHourStart MEMBER hasRestrictedHourStart CONSTANT)
    Q_PROPERTY(bool hasSessionsLimit MEMBER hasSessionsLimit CONSTANT)
    Q_PROPERTY(bool hasPeriod MEMBER hasPeriod CONSTANT)
    Q_PROPERTY(bool hasMaxAge MEMBER hasMaxAge CONSTANT)
    Q_PROPERTY(bool hasMinAge MEMBER hasMinAge CONSTANT)
    Q_PROPERTY(bool disableGeneralAccess MEMBER disableGeneralAccess CONSTANT)
    Q_PROPERTY(bool requirePartner MEMBER requirePartner CONSTANT)
    Q_PROPERTY(bool requireChild MEMBER requireChild CONSTANT)
    Q_PROPERTY(bool hasLevelTwoAccess MEMBER hasLevelTwoAccess CONSTANT)
    Q_PROPERTY(bool hasClassicDiscount MEMBER hasClassicDiscount CONSTANT)
    Q_PROPERTY(bool hasClassicRecurringDiscount MEMBER hasClassicRecurringDiscount CONSTANT)
    Q_PROPERTY(bool isSubscriptionOnlyForThisGym MEMBER isSubscriptionOnlyForThisGym CONSTANT)
    Q_PROPERTY(bool hasRecurringPayment MEMBER hasRecurringPayment CONSTANT)

public:
    QString title;
    /// The amounts are held without their currency.
    QString price;
    QString restrictedHourEnd;
    QString restrictedHourStart;
    QString sessions;
    QString maxAge;
    QString minAge;
    QString levelTwoAccessTitle;
    QString levelTwoAccessCode;
    QString classicDiscount;
    QString classicRecurringDiscount;

    bool hasRestrictedHourEnd = false;
    bool hasRestrictedHourStart = false;
    bool hasSessionsLimit = false;
    bool hasPeriod = false;
    bool hasMaxAge = false;
    bool hasMinAge = false;
    bool disableGeneralAccess = false;
    bool requirePartner = false;
    bool requireChild = false;
    bool hasLevelTwoAccess = false;
    bool hasClassicDiscount = false;
    bool hasClassicRecurringDiscount = false;
    bool isSubscriptionOnlyForThisGym = false;
    bool hasRecurringPayment = false;

    /// The plan's period in days; 0 for none chosen.
    qint64 periodDays = 0;
    /// The period after which the recurring discount applies, in days when known.
    std::optional<qint64> recurringPeriodDays;
    /// The stored label of that period, kept for a period the table does not hold.
    QString recurringPeriodLabel;

    bool operator==(const SubscriptionForm &) const = default;

    [[nodiscard]] QString &text(SubscriptionFormField::Text which);
    [[nodiscard]] bool &box(SubscriptionFormField::Box which);
};

/// The rules of the plan form: its checks, how a stored plan fills it, and the values, plan and
/// edit request it gives. `table` is the period table in the interface language
/// (`DropDownUtils::subscriptionTypesDropDownConstants`).
namespace SubscriptionFormRules {

/// The longest text the backend keeps in a plan.
inline constexpr qsizetype maxTextLength = 1000;
/// The most digits before the point of an amount the backend keeps in a plan.
inline constexpr qsizetype maxAmountDigits = 12;

/// Digits, optionally a decimal point or comma and one or two digits; not a lone 0.
[[nodiscard]] bool matchesPricePattern(const QString &text);
/// Whether the digits before the decimal mark of an amount that matches the price pattern are
/// few enough for the backend.
[[nodiscard]] bool amountFits(const QString &text);
/// Whether a text is short enough for the backend to keep in a plan.
[[nodiscard]] bool textFits(const QString &text);
/// Whether a whole number of sessions is one the backend keeps.
[[nodiscard]] bool sessionsFit(const QString &text);
/// 00:00 to 23:59, two-digit hours.
[[nodiscard]] bool matchesHourPattern(const QString &text);
/// A whole or a decimal number (12, 1.5), as the form's numeric check takes it.
[[nodiscard]] bool isNumeric(const QString &text);
/// Whether a text the numeric check takes is below 0 (a minus sign before it).
[[nodiscard]] bool isNegative(const QString &text);
/// Digits only: what a number of sessions takes.
[[nodiscard]] bool isWholeNumber(const QString &text);
/// Whether the amount before the first blank of `discount` is not above that of `price`; absent
/// when either is no number.
[[nodiscard]] std::optional<bool> priceLowerThanNormalVerification(const QString &discount,
                                                                   const QString &price);

/// The form filled from `plan`: every present value fills its field and checks its box.
[[nodiscard]] SubscriptionForm prefill(const SubscriptionModel &plan,
                                       const QList<ConstantItemModel> &table);

/// The label of the recurring period: the table's for its days, else the stored one (empty
/// when there is neither).
[[nodiscard]] QString recurringPeriodLabel(const SubscriptionForm &form,
                                           const QList<ConstantItemModel> &table);

/// The plan the form describes, under `code`, with amounts in `currency`. An unchecked box gives
/// null, never false.
[[nodiscard]] SubscriptionModel buildPlan(const SubscriptionForm &form, const QString &currency,
                                          const QString &code,
                                          const QList<ConstantItemModel> &table);
/// The edit of the plan `code` of `gymName` to what the form holds.
[[nodiscard]] EditSubscriptionRequestModel
buildEditRequest(const SubscriptionForm &form, const QString &gymName, const QString &code,
                 const QString &currency, const QList<ConstantItemModel> &table);
/// Whether the form holds `plan` unchanged.
[[nodiscard]] bool isNotChangedForm(const SubscriptionForm &form, const SubscriptionModel &plan,
                                    const QString &currency, const QList<ConstantItemModel> &table);

} // namespace SubscriptionFormRules
