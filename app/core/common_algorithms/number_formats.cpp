#include "core/common_algorithms/number_formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxDecimals = 20;

QString nonFiniteText(double value) {
    if (std::isnan(value))
        return u"NaN"_s;
    return value > 0 ? u"Infinity"_s : u"-Infinity"_s;
}

/// Every decimal of |value| exactly: a double is an integer times a power of two, so its
/// decimal expansion ends, at the latest after as many decimals as that power is negative.
/// The result has at least `minDecimals` decimals.
std::string exactDigits(double magnitude, int minDecimals) {
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    // magnitude = m × 2^(exponent - 53) with a 53-bit integer m.
    const int needed = std::clamp(53 - exponent, 0, 1100);
    const int precision = std::max(needed, minDecimals);
    std::string text(static_cast<std::size_t>(precision) + 330, '\0');
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                            std::chars_format::fixed, precision);
    if (error != std::errc())
        return {};
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

} // namespace

QString plainDecimalText(double value) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return std::signbit(value) ? u"-0.0"_s : u"0.0"_s;

    // The shortest digits that read back as the same double, then placed the way the numbers of
    // the backend's JSON are written: plain up to 21 integer digits and down to 1e-6.
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (error != std::errc())
        return QString::number(value);
    const QString scientific = QString::fromLatin1(buffer, end - buffer);
    const qsizetype e = scientific.indexOf(u'e');
    const bool negative = scientific.startsWith(u'-');
    QString digits = scientific.left(e).remove(u'-').remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    const qsizetype k = digits.size();
    const qsizetype n = exponent + 1; // position of the decimal point after the first n digits
    QString text;
    if (k <= n && n <= 21) {
        text = digits + QString(n - k, u'0') + u".0"_s;
    } else if (0 < n && n <= 21) {
        text = digits.left(n) + u'.' + digits.mid(n);
    } else if (-6 < n && n <= 0) {
        text = u"0."_s + QString(-n, u'0') + digits;
    } else {
        text = digits.left(1);
        if (k > 1)
            text += u'.' + digits.mid(1);
        text += u'e' + QString(exponent < 0 ? u'-' : u'+') + QString::number(qAbs(exponent));
    }
    return negative ? u'-' + text : text;
}

QString fixedDecimalText(double value, int decimals) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    decimals = std::clamp(decimals, 0, maxDecimals);
    std::string digits = exactDigits(std::fabs(value), decimals + 1);
    if (digits.empty())
        return QString::number(value, 'f', decimals);

    const std::size_t point = digits.find('.');
    // Keep the integer part and `decimals` decimals; the next digit decides, and since anything
    // after a 5 only adds, "5 or more" is exactly "half or more".
    const char decider = digits[point + 1 + static_cast<std::size_t>(decimals)];
    std::string kept = digits.substr(0, point) + digits.substr(point + 1, decimals);
    if (decider >= '5') {
        auto digit = kept.rbegin();
        for (; digit != kept.rend(); ++digit) {
            if (*digit != '9') {
                ++*digit;
                break;
            }
            *digit = '0';
        }
        if (digit == kept.rend())
            kept.insert(kept.begin(), '1');
    }
    const std::size_t integerDigits = kept.size() - static_cast<std::size_t>(decimals);
    std::string text = kept.substr(0, integerDigits);
    if (decimals > 0)
        text += '.' + kept.substr(integerDigits);
    const bool isZero = kept.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !isZero)
        text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

double round2(double value) {
    if (!std::isfinite(value))
        return value;
    return fixedDecimalText(value, 2).toDouble();
}

QString fiscalNetMoneyText(double amount) {
    return fixedDecimalText(amount * 100, 0);
}

QString fiscalNetQuantityText(double quantity) {
    return fixedDecimalText(quantity * 1000, 0);
}

QString wholePercentText(double percentage) {
    return fixedDecimalText(percentage, 0) + u'%';
}
