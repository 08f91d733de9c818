/*
 * Implements the inventory's form and value rules as plain functions with no I/O: VAT group codes,
 * checks of price text and range, and reading a quantity field into a stock or a reason to refuse
 * it. priceFromText trims the text, then needs both isPriceText and isPriceInRange to pass before
 * it gives a number.
 */
#include "features/inventory/domain/inventory_rules.h"

#include <cmath>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace InventoryRules {

QList<qint64> vatGroupOptions() {
    return {5, 2, 1};
}

// Example: codes 0 and 7 both give 5, so a stored product with an unknown code shows and saves as
// the default group.
qint64 effectiveVatGroup(qint64 code) {
    return code == 1 || code == 2 ? code : defaultVatGroup;
}

bool isPriceText(const QString &text) {
    // ASCII digits only: \d would also take the digits of other scripts.
    static const QRegularExpression pattern(u"^(?!0$)[0-9]+(\\.[0-9]{1,2})?$"_s);
    return pattern.match(text).hasMatch();
}

bool isPriceInRange(double price) {
    return std::isfinite(price) && price >= 0 && price <= static_cast<double>(maxPrice);
}

std::optional<double> priceFromText(const QString &text) {
    const QString trimmed = text.trimmed();
    if (!isPriceText(trimmed))
        return std::nullopt;
    bool ok = false;
    const double price = trimmed.toDouble(&ok);
    if (!ok || !isPriceInRange(price))
        return std::nullopt;
    return price;
}

// Examples: "" and "+" give 0, "-" and "-3" are Negative, "12.5" and "a1" are NotWhole.
QuantityEntry quantityEntry(const QString &text) {
    static const QRegularExpression number(u"^([+-]?)([0-9]*)$"_s);
    const auto match = number.match(text.trimmed());
    if (!match.hasMatch())
        return {std::nullopt, QuantityEntry::Refusal::NotWhole};
    const QString sign = match.captured(1);
    // Leading zeros say nothing; what is left is compared by its digits, so that no number is
    // too long to be read.
    QString digits = match.captured(2);
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    // A minus refuses any nonzero number and a sign typed alone, but "-0" strips to no digits with
    // the text "0" captured, so it passes as 0.
    if (sign == "-"_L1 && (!digits.isEmpty() || match.captured(2).isEmpty()))
        return {std::nullopt, QuantityEntry::Refusal::Negative};
    if (digits.isEmpty())
        return {0, QuantityEntry::Refusal::None};
    const QString most = QString::number(maxQuantity);
    // Digit strings of equal length compare as text in the same order as numbers: "0001000001"
    // strips to "1000001", which is above "1000000", so it is TooLarge before any conversion could
    // overflow.
    if (digits.size() > most.size() || (digits.size() == most.size() && digits > most))
        return {std::nullopt, QuantityEntry::Refusal::TooLarge};
    return {digits.toLongLong(), QuantityEntry::Refusal::None};
}

} // namespace InventoryRules
