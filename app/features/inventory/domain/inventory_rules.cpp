#include "features/inventory/domain/inventory_rules.h"

#include <cmath>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace InventoryRules {

QList<qint64> vatGroupOptions() {
    return {5, 2, 1};
}

qint64 effectiveVatGroup(qint64 code) {
    return code == 1 || code == 2 ? code : defaultVatGroup;
}

bool isPriceText(const QString &text) {
    // ASCII digits only: \d would also take the digits of other scripts.
    static const QRegularExpression pattern(u"^(?!0$)[0-9]+(\\.[0-9]{1,2})?$"_s);
    return pattern.match(text).hasMatch();
}

std::optional<double> priceFromText(const QString &text) {
    const QString trimmed = text.trimmed();
    if (!isPriceText(trimmed))
        return std::nullopt;
    bool ok = false;
    const double price = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(price))
        return std::nullopt;
    return price;
}

qint64 quantityFromText(const QString &text) {
    bool ok = false;
    const qint64 quantity = text.trimmed().toLongLong(&ok);
    return ok && quantity > 0 ? quantity : 0;
}

} // namespace InventoryRules
