#include "core/design_system/phone/phone_number_helper.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

using namespace Qt::StringLiterals;
using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {
QString digitsOf(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits.append(QChar(u'0' + c.digitValue()));
    }
    return digits;
}
} // namespace

PhoneNumberHelper::PhoneNumberHelper(QObject *parent)
    : QObject(parent) {
}

PhoneNumberHelper::Parsed PhoneNumberHelper::parseInternational(const QString &text) {
    Parsed parsed;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return parsed;
    if (!trimmed.startsWith(u'+')) {
        parsed.nationalNumber = digitsOf(trimmed);
        return parsed;
    }
    const auto *util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    // "ZZ": the unknown region, so only a leading "+" and calling code decide the country.
    if (util->Parse(trimmed.toStdString(), "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR) {
        parsed.nationalNumber = digitsOf(trimmed.mid(1));
        return parsed;
    }
    std::string region;
    util->GetRegionCodeForNumber(number, &region);
    if (region.empty() || region == "ZZ")
        util->GetRegionCodeForCountryCode(number.country_code(), &region);
    parsed.regionCode = region == "ZZ" ? QString() : QString::fromStdString(region);
    parsed.countryCode = number.country_code();
    std::string national;
    util->GetNationalSignificantNumber(number, &national);
    parsed.nationalNumber = QString::fromStdString(national);
    return parsed;
}

PhoneNumberHelper::Check PhoneNumberHelper::checkNumber(const QString &regionCode,
                                                        const QString &national) {
    const QString digits = digitsOf(national);
    if (digits.isEmpty())
        return Check::Missing;
    if (regionCode.isEmpty())
        return Check::Invalid;
    const auto *util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    if (util->Parse(digits.toStdString(), regionCode.toUpper().toStdString(), &number) !=
        PhoneNumberUtil::NO_PARSING_ERROR)
        return Check::Invalid;
    return util->IsValidNumberForRegion(number, regionCode.toUpper().toStdString())
               ? Check::Valid
               : Check::Invalid;
}

int PhoneNumberHelper::callingCode(const QString &regionCode) {
    if (regionCode.isEmpty())
        return 0;
    return PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(
        regionCode.toUpper().toStdString());
}

QString PhoneNumberHelper::completeNumber(const QString &regionCode, const QString &national) {
    const QString digits = digitsOf(national);
    const int code = callingCode(regionCode);
    if (code == 0)
        return digits;
    return u'+' + QString::number(code) + digits;
}

QVariantMap PhoneNumberHelper::parse(const QString &text) const {
    const Parsed parsed = parseInternational(text);
    return {{u"regionCode"_s, parsed.regionCode},
            {u"dialCode"_s, dialCode(parsed.regionCode)},
            {u"national"_s, parsed.nationalNumber}};
}

PhoneNumberHelper::Check PhoneNumberHelper::check(const QString &regionCode,
                                                  const QString &national) const {
    return checkNumber(regionCode, national);
}

QString PhoneNumberHelper::complete(const QString &regionCode, const QString &national) const {
    return completeNumber(regionCode, national);
}

QString PhoneNumberHelper::dialCode(const QString &regionCode) const {
    const int code = callingCode(regionCode);
    return code == 0 ? QString() : u'+' + QString::number(code);
}
