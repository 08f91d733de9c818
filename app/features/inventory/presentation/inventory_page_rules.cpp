#include "features/inventory/presentation/inventory_page_rules.h"

#include <limits>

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

QString InventoryPageRules::priceError(const QString &text) {
    // The field's own text: blanks around the number break the pattern too. Only a text that
    // passed is trimmed and read.
    if (InventoryRules::isPriceText(text) && InventoryRules::priceFromText(text))
        return {};
    //% "You should follow these examples-> 100 RON or 25.5 RON"
    return qtTrId("price_pattern_hint");
}

int InventoryPageRules::quantityFromText(const QString &text) {
    const qint64 quantity = InventoryRules::quantityFromText(text);
    return quantity > std::numeric_limits<int>::max() ? 0 : static_cast<int>(quantity);
}
