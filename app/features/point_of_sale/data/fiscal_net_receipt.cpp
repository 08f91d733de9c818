/*
 * Builds the name and text of a receipt file: text gives one saleLine per item and then
 * paymentLine, joined with CR LF. cleanName keeps each name from breaking a line or a
 * "^"-separated field. The functions hold no state.
 */
#include "features/point_of_sale/data/fiscal_net_receipt.h"

#include "core/common_algorithms/number_formats.h"
#include "features/inventory/domain/inventory_rules.h"

using namespace Qt::StringLiterals;

namespace FiscalNetReceipt {

namespace {

bool isControl(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

QString cleanName(const QString &name) {
    QString cleaned;
    cleaned.reserve(name.size());
    bool inLineBreak = false;
    for (const QChar c : name) {
        const bool isLineBreak = c == u'\r' || c == u'\n';
        if (isLineBreak) {
            // One blank for a whole run of line breaks, whatever their kind.
            if (!inLineBreak)
                cleaned.append(u' ');
        } else if (isControl(c) || c == u'^') {
            cleaned.append(u' ');
        } else {
            cleaned.append(c);
        }
        // Reset on every character, so "a\r\n\r\nb" becomes "a b", but "a\n\tb" becomes "a  b"
        // because the tab is a separate blank.
        inLineBreak = isLineBreak;
    }
    // Trimming drops blanks that line breaks or controls left at either end, so "\nName\n" becomes
    // "Name".
    return cleaned.trimmed();
}

QString saleLine(bool isVatRegistered, const ProductSaleItem &item) {
    const qint64 vatGroup = isVatRegistered ? InventoryRules::effectiveVatGroup(item.vatGroup)
                                            : InventoryRules::defaultVatGroup;
    return QStringList{u"S"_s,
                       cleanName(item.name),
                       fiscalNetMoneyText(item.unitPrice),
                       fiscalNetQuantityText(static_cast<double>(item.quantity)),
                       u"buc"_s,
                       QString::number(vatGroup),
                       u"1"_s}
        .join(u'^');
}

QString paymentLine(const ProductSale &sale) {
    const QString way = sale.paymentType == ProductSalePaymentType::Cash ? u"1"_s : u"2"_s;
    return QStringList{u"P"_s, way, fiscalNetMoneyText(sale.total)}.join(u'^');
}

QString text(bool isVatRegistered, const ProductSale &sale) {
    QStringList lines;
    lines.reserve(sale.items.size() + 1);
    for (const ProductSaleItem &item : sale.items)
        lines.append(saleLine(isVatRegistered, item));
    lines.append(paymentLine(sale));
    // join puts CR LF only between lines, so none follows the payment line, and a sale with no
    // items yields the payment line alone.
    return lines.join(u"\r\n"_s);
}

QString fileName(const QString &saleId, qint64 millisecondsSinceEpoch) {
    return u"bon_%1_%2.txt"_s.arg(saleId).arg(millisecondsSinceEpoch);
}

} // namespace FiscalNetReceipt
