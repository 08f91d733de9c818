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

/// The most a product costs, in its currency, and the most units of it in stock. The services
/// refuse a product's price or stock beyond them, so the forms refuse it first. A million is far
/// above what a gym's desk sells one item at in any of its currencies (a million forints is some
/// 2,500 euros) or holds of one item, and both are exact in every client's numbers.
inline constexpr qint64 maxPrice = 1'000'000;
inline constexpr qint64 maxQuantity = 1'000'000;

/// Whether a price field's text is a price: digits, optionally a point and one or two digits,
/// and not the single digit 0 ("0.5", "00" and "12.34" are; "0", "12.345", "12,5", " 1" are not).
[[nodiscard]] bool isPriceText(const QString &text);

/// Whether a price is one a product may have: from 0 to `maxPrice`.
[[nodiscard]] bool isPriceInRange(double price);

/// The price a field's text gives: its trimmed text when that is a price within the range, else
/// nothing.
[[nodiscard]] std::optional<double> priceFromText(const QString &text);

/// What a quantity field's text gives.
struct QuantityEntry {
    enum class Refusal { None, Negative, TooLarge, NotWhole };

    /// The stock typed, from 0 to `maxQuantity`: an empty field counts as 0. None when the text
    /// is refused.
    std::optional<qint64> quantity;
    /// Why the text is refused: a number below 0 (or its sign alone), one above the most, or
    /// text that is no whole number (a decimal point or comma, a letter), which read by its
    /// digits alone would be another stock ("12.5" is not 125).
    Refusal refusal = Refusal::None;

    bool operator==(const QuantityEntry &) const = default;
};
[[nodiscard]] QuantityEntry quantityEntry(const QString &text);

} // namespace InventoryRules
