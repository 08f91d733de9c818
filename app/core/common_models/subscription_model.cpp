#include "core/common_models/subscription_model.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Decimal notation only, as the backend writes prices: digits with an optional sign, point and
// exponent. QString::toDouble would also take "inf", "nan" and hexadecimal forms.
std::optional<double> parseDecimal(const QString &word) {
    static const QRegularExpression decimal(
        u"^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"_s);
    if (!decimal.match(word).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(word, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

QString priceWithClassicDiscount(const SubscriptionModel &subscription) {
    const QString priceText = subscription.price.value_or(QString());
    if (!subscription.classicDiscountValue)
        return priceText;
    const QStringList priceWords = priceText.split(u' ');
    const QStringList discountWords = subscription.classicDiscountValue->split(u' ');
    if (priceWords.size() < 2)
        return priceText;
    const auto price = parseDecimal(priceWords.first());
    const auto discount = parseDecimal(discountWords.first());
    if (!price || !discount)
        return priceText;
    return plainDecimalText(*price - *discount) + u' ' + priceWords.at(1);
}
