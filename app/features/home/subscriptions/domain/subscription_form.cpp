/*
 * Converts between a stored plan and the editable plan form, and holds the checks for the form's
 * fields. prefill turns a plan into a form. buildPlan and buildEditRequest turn a form back into a
 * plan or an edit body, both through valuesOf. isNotChangedForm compares a form with the plan it
 * came from. An unchecked box always becomes an empty optional, and money amounts get a blank and
 * the currency appended. text and box give a writable reference to one form field chosen by an
 * enum.
 */
#include "features/home/subscriptions/domain/subscription_form.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

/// The amount of a stored "<amount> <currency>" text: its part before the first blank.
QString amountOf(const QString &text) {
    // For example, "150,50 EUR" gives "150,50". A text without a blank comes back whole.
    return text.section(u' ', 0, 0);
}

// Unchecked gives an empty optional, whatever the text holds.
std::optional<QString> checkedText(bool isChecked, const QString &text) {
    return isChecked ? std::optional(text) : std::nullopt;
}

// Yields only true or empty, so a false box never reaches a plan as false.
std::optional<bool> checkedFlag(bool isChecked) {
    return isChecked ? std::optional(true) : std::nullopt;
}

std::optional<QString> amountWithCurrency(bool isChecked, const QString &amount,
                                          const QString &currency) {
    // For example, "20" and "EUR" give "20 EUR", which amountOf turns back into "20".
    return isChecked ? std::optional(amount + u' ' + currency) : std::nullopt;
}

/// Everything both the new plan and the edit take from the form.
struct FormValues {
    std::optional<qint64> days;
    std::optional<qint64> numberOfSessions;
    std::optional<QString> restrictedHour;
    std::optional<QString> restrictedHourStart;
    std::optional<QString> ageRestriction;
    std::optional<QString> ageRestrictionMin;
    std::optional<QString> classicDiscountValue;
    std::optional<QString> classicRecurringPeriod;
    std::optional<qint64> classicRecurringPeriodDays;
    std::optional<QString> classicRecurringValue;
    std::optional<QString> levelTwoAccessTitle;
    std::optional<QString> levelTwoAccessCode;
};

FormValues valuesOf(const SubscriptionForm &form, const QString &currency,
                    const QList<ConstantItemModel> &table) {
    FormValues values;
    // A checked period of 0 days counts as no period.
    if (form.hasPeriod && form.periodDays > 0)
        values.days = form.periodDays;
    bool isNumber = false;
    // Sessions that do not parse, such as "" or "ten", leave the limit empty even when its box is
    // checked.
    const qint64 sessions = form.sessions.toLongLong(&isNumber);
    if (form.hasSessionsLimit && isNumber)
        values.numberOfSessions = sessions;
    values.restrictedHour = checkedText(form.hasRestrictedHourEnd, form.restrictedHourEnd);
    values.restrictedHourStart = checkedText(form.hasRestrictedHourStart, form.restrictedHourStart);
    values.ageRestriction = checkedText(form.hasMaxAge, form.maxAge);
    values.ageRestrictionMin = checkedText(form.hasMinAge, form.minAge);
    values.classicDiscountValue =
        amountWithCurrency(form.hasClassicDiscount, form.classicDiscount, currency);
    // The label comes from the table by days when it can. An empty label leaves the period empty,
    // while its days are still kept.
    if (form.hasClassicRecurringDiscount) {
        const QString label = SubscriptionFormRules::recurringPeriodLabel(form, table);
        if (!label.isEmpty())
            values.classicRecurringPeriod = label;
        values.classicRecurringPeriodDays = form.recurringPeriodDays;
    }
    // The recurring amount hangs on the same box as its period.
    values.classicRecurringValue = amountWithCurrency(form.hasClassicRecurringDiscount,
                                                      form.classicRecurringDiscount, currency);
    // A single box controls both level-two fields.
    values.levelTwoAccessTitle = checkedText(form.hasLevelTwoAccess, form.levelTwoAccessTitle);
    values.levelTwoAccessCode = checkedText(form.hasLevelTwoAccess, form.levelTwoAccessCode);
    return values;
}

/// A stored optional value against its box and the form's value: absent wants the box
/// unchecked, present wants it checked and the same value.
bool sameOptional(const std::optional<QString> &stored, bool isChecked, const QString &value) {
    // For example, a stored "08:00" with the box checked and "08:00" typed gives true. Nothing
    // stored with the box checked gives false.
    return stored ? isChecked && *stored == value : !isChecked;
}

} // namespace

// A member reference picked by the enum. ClassicRecurringDiscount falls out of the switch to the
// last return, as would any value outside the enum.
QString &SubscriptionForm::text(SubscriptionFormField::Text which) {
    using T = SubscriptionFormField::Text;
    switch (which) {
    case T::Title:
        return title;
    case T::Price:
        return price;
    case T::RestrictedHourEnd:
        return restrictedHourEnd;
    case T::RestrictedHourStart:
        return restrictedHourStart;
    case T::Sessions:
        return sessions;
    case T::MaxAge:
        return maxAge;
    case T::MinAge:
        return minAge;
    case T::LevelTwoAccessTitle:
        return levelTwoAccessTitle;
    case T::LevelTwoAccessCode:
        return levelTwoAccessCode;
    case T::ClassicDiscount:
        return classicDiscount;
    case T::ClassicRecurringDiscount:
        break;
    }
    return classicRecurringDiscount;
}

// Works like text: HasRecurringPayment, and any unlisted value, reaches the last return.
bool &SubscriptionForm::box(SubscriptionFormField::Box which) {
    using B = SubscriptionFormField::Box;
    switch (which) {
    case B::HasRestrictedHourEnd:
        return hasRestrictedHourEnd;
    case B::HasRestrictedHourStart:
        return hasRestrictedHourStart;
    case B::HasSessionsLimit:
        return hasSessionsLimit;
    case B::HasPeriod:
        return hasPeriod;
    case B::HasMaxAge:
        return hasMaxAge;
    case B::HasMinAge:
        return hasMinAge;
    case B::DisableGeneralAccess:
        return disableGeneralAccess;
    case B::RequirePartner:
        return requirePartner;
    case B::RequireChild:
        return requireChild;
    case B::HasLevelTwoAccess:
        return hasLevelTwoAccess;
    case B::HasClassicDiscount:
        return hasClassicDiscount;
    case B::HasClassicRecurringDiscount:
        return hasClassicRecurringDiscount;
    case B::IsSubscriptionOnlyForThisGym:
        return isSubscriptionOnlyForThisGym;
    case B::HasRecurringPayment:
        break;
    }
    return hasRecurringPayment;
}

namespace SubscriptionFormRules {

// Accepts whole digits with an optional "." or "," and one or two decimals. It refuses a lone "0",
// but "0.5" and "00" pass, while "1.234" fails.
bool matchesPricePattern(const QString &text) {
    // A decimal comma too: the gyms of Hungary and Romania write "150,50", the backend stores it
    // so and every amount of the application reads it.
    static const QRegularExpression pattern(u"^(?!0$)\\d+([.,]\\d{1,2})?$"_s);
    return pattern.match(text).hasMatch();
}

// Counts only the whole part of the amount. For example, "12345,67 EUR" becomes "12345", which is
// 5 digits, compared with maxAmountDigits.
bool amountFits(const QString &text) {
    static const QRegularExpression decimalMark(u"[.,]"_s);
    return amountOf(text).section(decimalMark, 0, 0).size() <= maxAmountDigits;
}

bool textFits(const QString &text) {
    // The backend counts a plan's texts in UTF-16 units.
    return text.size() <= maxTextLength;
}

bool sessionsFit(const QString &text) {
    bool isNumber = false;
    // Trims and parses the text, then requires 0 to maxSessions inclusive. "", "-1" and "abc"
    // fail.
    const qint64 sessions = text.trimmed().toLongLong(&isNumber);
    return isNumber && sessions >= 0 && sessions <= maxSessions;
}

bool matchesHourPattern(const QString &text) {
    // Requires a 24-hour time with a two-digit hour: "09:30" and "23:59" pass, while "9:30" and
    // "24:00" fail.
    static const QRegularExpression pattern(u"^([01]\\d|2[0-3]):[0-5]\\d$"_s);
    return pattern.match(text).hasMatch();
}

bool isNumeric(const QString &text) {
    // Allows a minus sign and only "." as the decimal mark, so "1,5" fails here although the price
    // pattern takes it.
    static const QRegularExpression pattern(u"^-?\\d+(\\.\\d+)?$"_s);
    return pattern.match(text.trimmed()).hasMatch();
}

bool isNegative(const QString &text) {
    // Looks only at the first character after trimming, so "-abc" also counts as negative.
    return text.trimmed().startsWith(u'-');
}

bool isWholeNumber(const QString &text) {
    static const QRegularExpression pattern(u"^\\d+$"_s);
    // Needs both a successful qint64 parse and digits only. A 20-digit number matches the pattern
    // but overflows, and "+5" parses but fails the pattern.
    bool fits = false;
    (void)text.trimmed().toLongLong(&fits);
    return fits && pattern.match(text.trimmed()).hasMatch();
}

std::optional<bool> priceLowerThanNormalVerification(const QString &discount,
                                                     const QString &price) {
    bool isDiscountNumber = false;
    bool isPriceNumber = false;
    // Either decimal mark, as the price pattern takes them.
    const double discountAmount =
        amountOf(discount).replace(u',', u'.').toDouble(&isDiscountNumber);
    const double priceAmount = amountOf(price).replace(u',', u'.').toDouble(&isPriceNumber);
    // Either text failing to parse, an empty one included, gives no answer rather than false. For
    // example, "150,50 EUR" reads as 150.5. An equal discount gives true.
    if (!isDiscountNumber || !isPriceNumber)
        return std::nullopt;
    return discountAmount <= priceAmount;
}

SubscriptionForm prefill(const SubscriptionModel &plan, const QList<ConstantItemModel> &table) {
    // Each stored optional that is present fills its text and checks its box. Absent ones leave
    // the field as constructed.
    SubscriptionForm form;
    if (plan.days) {
        form.periodDays = *plan.days;
        form.hasPeriod = true;
    }
    form.title = plan.title.value_or(QString());
    // The price is stored with its currency, but the form keeps only the amount.
    form.price = amountOf(plan.price.value_or(QString()));
    const auto fill = [](const std::optional<QString> &value, QString &text, bool &box) {
        if (value) {
            text = *value;
            box = true;
        }
    };
    fill(plan.restrictedHour, form.restrictedHourEnd, form.hasRestrictedHourEnd);
    fill(plan.restrictedHourStart, form.restrictedHourStart, form.hasRestrictedHourStart);
    if (plan.numberOfSessions) {
        form.sessions = QString::number(*plan.numberOfSessions);
        form.hasSessionsLimit = true;
    }
    fill(plan.ageRestriction, form.maxAge, form.hasMaxAge);
    fill(plan.ageRestrictionMin, form.minAge, form.hasMinAge);
    form.requirePartner = plan.requirePartner.value_or(false);
    form.requireChild = plan.requireChild.value_or(false);
    form.disableGeneralAccess = plan.disableGeneralAccess.value_or(false);
    fill(plan.levelTwoAccessTitle, form.levelTwoAccessTitle, form.hasLevelTwoAccess);
    // Either level-two value being present checks their shared box.
    fill(plan.levelTwoAccessCode, form.levelTwoAccessCode, form.hasLevelTwoAccess);
    if (plan.classicDiscountValue) {
        form.classicDiscount = amountOf(*plan.classicDiscountValue);
        form.hasClassicDiscount = true;
    }
    // Stored days win. Otherwise the days are looked up in table by the stored label, and an
    // unknown label keeps the label but leaves the days unset.
    if (plan.classicRecurringPeriodDays) {
        form.recurringPeriodDays = plan.classicRecurringPeriodDays;
        form.recurringPeriodLabel = plan.classicRecurringPeriod.value_or(QString());
        form.hasClassicRecurringDiscount = true;
    } else if (plan.classicRecurringPeriod) {
        const auto days = getValueByEntryName(table, *plan.classicRecurringPeriod);
        if (days)
            form.recurringPeriodDays = *days;
        form.recurringPeriodLabel = *plan.classicRecurringPeriod;
        form.hasClassicRecurringDiscount = true;
    }
    // A stored recurring amount alone also checks the recurring box.
    if (plan.classicRecurringValue) {
        form.classicRecurringDiscount = amountOf(*plan.classicRecurringValue);
        form.hasClassicRecurringDiscount = true;
    }
    form.isSubscriptionOnlyForThisGym = plan.isSubscriptionOnlyForThisGym.value_or(false);
    form.hasRecurringPayment = plan.hasRecurringPayment.value_or(false);
    return form;
}

QString recurringPeriodLabel(const SubscriptionForm &form, const QList<ConstantItemModel> &table) {
    // The table's label for the days wins, and the stored label is used only when the days are
    // unset or not found in the table.
    if (form.recurringPeriodDays) {
        if (const auto label = getEntryNameByValue(table, *form.recurringPeriodDays))
            return *label;
    }
    return form.recurringPeriodLabel;
}

SubscriptionModel buildPlan(const SubscriptionForm &form, const QString &currency,
                            const QString &code, const QList<ConstantItemModel> &table) {
    const FormValues values = valuesOf(form, currency, table);
    SubscriptionModel plan;
    plan.title = form.title;
    // The price is always set, so an empty amount still gives a blank followed by the currency.
    plan.price = form.price + u' ' + currency;
    plan.days = values.days;
    plan.numberOfSessions = values.numberOfSessions;
    plan.requirePartner = checkedFlag(form.requirePartner);
    plan.requireChild = checkedFlag(form.requireChild);
    plan.isSubscriptionOnlyForThisGym = checkedFlag(form.isSubscriptionOnlyForThisGym);
    plan.hasRecurringPayment = checkedFlag(form.hasRecurringPayment);
    plan.disableGeneralAccess = checkedFlag(form.disableGeneralAccess);
    plan.subscriptionCode = code;
    plan.restrictedHour = values.restrictedHour;
    plan.restrictedHourStart = values.restrictedHourStart;
    plan.ageRestriction = values.ageRestriction;
    plan.ageRestrictionMin = values.ageRestrictionMin;
    plan.classicDiscountValue = values.classicDiscountValue;
    plan.classicRecurringPeriod = values.classicRecurringPeriod;
    plan.classicRecurringPeriodDays = values.classicRecurringPeriodDays;
    plan.classicRecurringValue = values.classicRecurringValue;
    plan.levelTwoAccessTitle = values.levelTwoAccessTitle;
    plan.levelTwoAccessCode = values.levelTwoAccessCode;
    return plan;
}

EditSubscriptionRequestModel buildEditRequest(const SubscriptionForm &form, const QString &gymName,
                                              const QString &code, const QString &currency,
                                              const QList<ConstantItemModel> &table) {
    // Built through buildPlan so an edit follows the same box rules as a new plan. Title and price
    // are always set by buildPlan.
    const SubscriptionModel plan = buildPlan(form, currency, code, table);
    EditSubscriptionRequestModel request;
    request.gymName = gymName;
    request.subscriptionCode = code;
    request.title = plan.title.value_or(QString());
    request.price = plan.price.value_or(QString());
    request.days = plan.days;
    request.numberOfSessions = plan.numberOfSessions;
    request.requirePartner = plan.requirePartner;
    request.requireChild = plan.requireChild;
    request.isSubscriptionOnlyForThisGym = plan.isSubscriptionOnlyForThisGym;
    request.hasRecurringPayment = plan.hasRecurringPayment;
    request.disableGeneralAccess = plan.disableGeneralAccess;
    request.restrictedHour = plan.restrictedHour;
    request.restrictedHourStart = plan.restrictedHourStart;
    request.ageRestriction = plan.ageRestriction;
    request.ageRestrictionMin = plan.ageRestrictionMin;
    request.classicDiscountValue = plan.classicDiscountValue;
    request.classicRecurringPeriod = plan.classicRecurringPeriod;
    request.classicRecurringPeriodDays = plan.classicRecurringPeriodDays;
    request.classicRecurringValue = plan.classicRecurringValue;
    request.levelTwoAccessTitle = plan.levelTwoAccessTitle;
    request.levelTwoAccessCode = plan.levelTwoAccessCode;
    return request;
}

bool isNotChangedForm(const SubscriptionForm &form, const SubscriptionModel &plan,
                      const QString &currency, const QList<ConstantItemModel> &table) {
    // A stored plan without a title or a price never counts as unchanged.
    if (!plan.title || form.title != *plan.title)
        return false;
    if (!plan.price || form.price + u' ' + currency != *plan.price)
        return false;
    if (!sameOptional(plan.restrictedHour, form.hasRestrictedHourEnd, form.restrictedHourEnd) ||
        !sameOptional(plan.restrictedHourStart, form.hasRestrictedHourStart,
                      form.restrictedHourStart))
        return false;
    // Sessions compare as text: a stored 10 matches "10" but not "010".
    const auto storedSessions = plan.numberOfSessions
                                    ? std::optional(QString::number(*plan.numberOfSessions))
                                    : std::nullopt;
    if (!sameOptional(storedSessions, form.hasSessionsLimit, form.sessions))
        return false;
    // Periods compare by their days: a period outside the table is one as well.
    if (plan.days ? !form.hasPeriod || form.periodDays != *plan.days : form.hasPeriod)
        return false;
    if (!sameOptional(plan.ageRestriction, form.hasMaxAge, form.maxAge) ||
        !sameOptional(plan.ageRestrictionMin, form.hasMinAge, form.minAge))
        return false;
    // Each stored flag is compared with what checkedFlag would send for the form's box.
    if (plan.requirePartner != checkedFlag(form.requirePartner) ||
        plan.isSubscriptionOnlyForThisGym != checkedFlag(form.isSubscriptionOnlyForThisGym) ||
        plan.requireChild != checkedFlag(form.requireChild) ||
        plan.disableGeneralAccess != checkedFlag(form.disableGeneralAccess) ||
        plan.hasRecurringPayment != checkedFlag(form.hasRecurringPayment))
        return false;
    if (!sameOptional(plan.levelTwoAccessTitle, form.hasLevelTwoAccess, form.levelTwoAccessTitle) ||
        !sameOptional(plan.levelTwoAccessCode, form.hasLevelTwoAccess, form.levelTwoAccessCode))
        return false;
    // The form's amounts get the currency appended before comparing, so "20" matches a stored "20
    // EUR".
    if (!sameOptional(plan.classicDiscountValue, form.hasClassicDiscount,
                      form.classicDiscount + u' ' + currency) ||
        !sameOptional(plan.classicRecurringValue, form.hasClassicRecurringDiscount,
                      form.classicRecurringDiscount + u' ' + currency))
        return false;
    // With no stored period the recurring box has to be unchecked. Otherwise the label
    // recurringPeriodLabel gives has to equal the stored one.
    if (!plan.classicRecurringPeriod)
        return !form.hasClassicRecurringDiscount;
    return form.hasClassicRecurringDiscount &&
           recurringPeriodLabel(form, table) == *plan.classicRecurringPeriod;
}

} // namespace SubscriptionFormRules
