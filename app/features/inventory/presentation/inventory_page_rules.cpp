#include "features/inventory/presentation/inventory_page_rules.h"

#include "features/inventory/domain/inventory_rules.h"

using namespace Qt::StringLiterals;

InventoryPageRules::InventoryPageRules(QObject *parent)
    : QObject(parent) {
}

QString InventoryPageRules::getVatGroupLabel(int code, const QString &) {
    switch (InventoryRules::effectiveVatGroup(code)) {
    case 1:
        //% "21%"
        return qtTrId("vat_group_21_percent");
    case 2:
        //% "11%"
        return qtTrId("vat_group_11_percent");
    default:
        //% "No VAT"
        return qtTrId("no_vat");
    }
}

QList<QString> InventoryPageRules::buildVatGroupOptions() {
    QList<QString> labels;
    for (const qint64 code : InventoryRules::vatGroupOptions())
        labels.append(getVatGroupLabel(static_cast<int>(code)));
    return labels;
}

int InventoryPageRules::getVatGroupValue(const QString &label) {
    for (const qint64 code : InventoryRules::vatGroupOptions()) {
        if (getVatGroupLabel(static_cast<int>(code)) == label)
            return static_cast<int>(code);
    }
    return static_cast<int>(InventoryRules::defaultVatGroup);
}

int InventoryPageRules::maxQuantity() {
    return static_cast<int>(InventoryRules::maxQuantity);
}

QString InventoryPageRules::priceError(const QString &text) {
    // The field's own text: blanks around the number break the pattern too. Only a text that
    // passed is trimmed and read.
    if (!InventoryRules::isPriceText(text))
        //% "You should follow these examples-> 100 RON or 25.5 RON"
        return qtTrId("price_pattern_hint");
    if (InventoryRules::priceFromText(text))
        return {};
    //% "The price can be at most %1."
    return qtTrId("inventory_price_at_most").arg(InventoryRules::maxPrice);
}

QString InventoryPageRules::quantityError(const QString &text) {
    switch (InventoryRules::quantityEntry(text).refusal) {
    case InventoryRules::QuantityEntry::Refusal::None:
        return {};
    case InventoryRules::QuantityEntry::Refusal::Negative:
        //% "The quantity cannot be negative."
        return qtTrId("inventory_quantity_not_negative");
    case InventoryRules::QuantityEntry::Refusal::TooLarge:
        //% "The quantity can be at most %1."
        return qtTrId("inventory_quantity_at_most").arg(InventoryRules::maxQuantity);
    case InventoryRules::QuantityEntry::Refusal::NotWhole:
        //% "The quantity must be a whole number, for example 12."
        return qtTrId("inventory_quantity_whole_number");
    }
    return {};
}

int InventoryPageRules::quantityFromText(const QString &text) {
    // Within the range, which an int holds.
    return static_cast<int>(InventoryRules::quantityEntry(text).quantity.value_or(-1));
}
