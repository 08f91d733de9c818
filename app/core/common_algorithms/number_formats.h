#pragma once

#include <QString>

/// How the application writes amounts, quantities and shares. Every rounding here works on the
/// exact decimal value of the double and sends an exact half away from zero (0.125 → 0.13,
/// 12.25 → 12.3, 2.5 % → 3 %): neither printf nor QString::number does that, both round an exact
/// half to even, and a value such as 1.005 (really 1.00499999999999989…) stays below its half.
/// A result that rounds to zero carries no minus sign. NaN and the infinities are written as
/// "NaN", "Infinity" and "-Infinity" by every form.

/// The shortest text that reads back as the same double, with ".0" after a whole number (90.0,
/// 12.5, 99.89999999999999); plain up to 21 integer digits and down to 1e-6, else with an
/// exponent (1e-7, 1e+21).
[[nodiscard]] QString plainDecimalText(double value);

/// Exactly `decimals` decimals (0 to 20; 0 gives no point), nearest to `value`, a half away from
/// zero: fixedDecimalText(12.25, 1) is "12.3", fixedDecimalText(25, 1) "25.0".
[[nodiscard]] QString fixedDecimalText(double value, int decimals);

/// `value` rounded to two decimals: the two-decimal text nearest to it read back as a double
/// (0.1 + 0.2 → 0.3, 0.125 → 0.13). Not finite stays as it is.
[[nodiscard]] double round2(double value);

/// An amount for the cash-register bridge: in hundredths, as a whole number (25.5 → "2550").
/// The product with 100 is taken as a double before the rounding (1.005 → "100").
[[nodiscard]] QString fiscalNetMoneyText(double amount);

/// A quantity for the cash-register bridge: in thousandths, as a whole number (2 → "2000").
[[nodiscard]] QString fiscalNetQuantityText(double quantity);

/// A share as a whole percentage with its sign ("33%" for 33.333…, "3%" for 2.5).
[[nodiscard]] QString wholePercentText(double percentage);
