#include "core/common_models/subscription_model.h"

#include "core/common_algorithms/number_formats.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// An amount as plans write it: digits with "." or "," as the decimal mark, optionally a sign
// and an exponent. QString::toDouble would also take "inf", "nan" and hexadecimal forms.
std::optional<double> parseDecimal(QString word) {
    word.replace(u',', u'.');
    static const QRegularExpression decimal(
        u"^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"_s);
    if (!decimal.match(word).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(word, &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

QString priceOrZero(const SubscriptionModel &subscription,
                    const std::optional<QString> &gymCurrency) {
    if (subscription.price && !subscription.price->trimmed().isEmpty())
        return *subscription.price;
    return u"0 "_s + (gymCurrency && !gymCurrency->isEmpty() ? *gymCurrency : u"RON"_s);
}

QString priceWithClassicDiscount(const SubscriptionModel &subscription) {
    const QString priceText = subscription.price.value_or(QString());
    if (!subscription.classicDiscountValue)
        return priceText;
    const QStringList priceWords = priceText.split(u' ');
    const QStringList discountWords = subscription.classicDiscountValue->split(u' ');
    const auto price = parseDecimal(priceWords.first());
    const auto discount = parseDecimal(discountWords.first());
    if (!price || !discount)
        return priceText;
    // Money is computed to the cent: 129.99 less 30 is 99.99, never the double's
    // 99.99000000000001. A discount above the price leaves nothing to pay, not a negative price.
    const QString amount = plainDecimalText(std::max(0.0, round2(*price - *discount)));
    return priceWords.size() < 2 ? amount : amount + u' ' + priceWords.at(1);
}
