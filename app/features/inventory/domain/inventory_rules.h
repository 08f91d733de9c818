#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringView>

/// The rules of the inventory's products and forms, without any I/O.
namespace InventoryRules {

/// A new product, and a stored one without a group, are in group 5 (no VAT).
inline constexpr qint64 defaultVatGroup = 5;

/// A product is low on stock below this quantity (9 is low, 10 is not).
inline constexpr qint64 lowStockLimit = 10;

[[nodiscard]] inline bool isLowStock(qint64 quantity) {
    return quantity < lowStockLimit;
}

/// The VAT groups a product may have, in the order the forms offer them: 5 (no VAT), 2 (11 %),
/// 1 (21 %).
[[nodiscard]] QList<qint64> vatGroupOptions();

/// The group a code stands for: 1 and 2 as they are, every other code is group 5.
[[nodiscard]] qint64 effectiveVatGroup(qint64 code);

/// Whether a price field's text is a price: digits, optionally a point and one or two digits,
/// and not the single digit 0 ("0.5", "00" and "12.34" are; "0", "12.345", "12,5", " 1" are not).
[[nodiscard]] bool isPriceText(const QString &text);

/// The price a field's text gives: its trimmed text when that is a price, else nothing.
[[nodiscard]] std::optional<double> priceFromText(const QString &text);

/// The stock a quantity field's text gives: a whole number, with anything that is not one
/// (letters, an empty field, a number too large) and a negative number counting as 0.
[[nodiscard]] qint64 quantityFromText(const QString &text);

} // namespace InventoryRules
