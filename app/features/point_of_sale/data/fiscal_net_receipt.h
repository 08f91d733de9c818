#pragma once

#include <QString>
#include <QStringList>

#include "core/common_models/product_sale.h"
#include "core/common_models/product_sale_item.h"

/// The receipt text file that the FiscalNet cash-register bridge reads for a cash or card sale:
/// one sale line per item ("S^name^price^quantity^buc^VAT group^1"), then one payment line
/// ("P^1 cash or 2 card^total"), amounts in hundredths and quantities in thousandths, lines
/// joined with CR LF, no line end after the last.
namespace FiscalNetReceipt {

/// A name as a field of a sale line: a run of line breaks and every other control character
/// (C0, DEL, U+0085, U+2028, U+2029) a blank, "^" a blank, white space at both ends removed.
[[nodiscard]] QString cleanName(const QString &name);

/// The sale line of `item`; its VAT group (1, 2, or 5 for any other code) only when the gym is
/// VAT-registered, else 5.
[[nodiscard]] QString saleLine(bool isVatRegistered, const ProductSaleItem &item);

/// The payment line: 1 for cash, 2 for card (and for a sale paid otherwise, which gets no file).
[[nodiscard]] QString paymentLine(const ProductSale &sale);

/// The whole file's text.
[[nodiscard]] QString text(bool isVatRegistered, const ProductSale &sale);

/// "bon_<saleId>_<milliseconds since the epoch>.txt"
[[nodiscard]] QString fileName(const QString &saleId, qint64 millisecondsSinceEpoch);

} // namespace FiscalNetReceipt
