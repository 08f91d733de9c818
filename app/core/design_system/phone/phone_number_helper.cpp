/*
 * Converts phone numbers between typed text and a region code plus national digits, using the
 * separately loaded phone-number library when it is there. The static functions do the work, and
 * the instance members forward to them, with parse also adding the dial code of the region it
 * found. Without the library, parsing keeps only the digits, any non-empty number checks as
 * Invalid, and calling codes are 0, so completion gives bare digits.
 */
#include "core/design_system/phone/phone_number_helper.h"

#include "core/design_system/phone/phone_numbers_library.h"

using namespace Qt::StringLiterals;

namespace {
// Keeps only digits and rewrites each from its digit value, so digits of other scripts come out as
// ASCII 0 to 9.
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
    // Without a leading "+" no country can be chosen, so "0712 345 678" gives national
    // "0712345678" and an empty region.
    if (!trimmed.startsWith(u'+')) {
        parsed.nationalNumber = digitsOf(trimmed);
        return parsed;
    }
    const PhoneNumbersLibrary *library = phoneNumbersLibrary();
    PhoneNumbersLibrary::Parsed number;
    // If the library is missing or rejects the text, the digits after the "+" are kept, calling
    // code included; the region stays empty and the code 0.
    if (library == nullptr || !library->parseInternational(trimmed.toStdString(), &number)) {
        parsed.nationalNumber = digitsOf(trimmed.mid(1));
        return parsed;
    }
    parsed.regionCode = QString::fromStdString(number.regionCode);
    parsed.countryCode = number.countryCode;
    parsed.nationalNumber = QString::fromStdString(number.nationalNumber);
    return parsed;
}

PhoneNumberHelper::Check PhoneNumberHelper::checkNumber(const QString &regionCode,
                                                        const QString &national) {
    const QString digits = digitsOf(national);
    // An empty field is Missing before the region is looked at, so a blank number with no region
    // is not reported as Invalid.
    if (digits.isEmpty())
        return Check::Missing;
    if (regionCode.isEmpty())
        return Check::Invalid;
    const PhoneNumbersLibrary *library = phoneNumbersLibrary();
    // The region is upper-cased because the library takes region codes such as "RO", so "ro" from
    // a caller still works.
    return library != nullptr && library->isValidForRegion(digits.toStdString(),
                                                           regionCode.toUpper().toStdString())
               ? Check::Valid
               : Check::Invalid;
}

int PhoneNumberHelper::callingCode(const QString &regionCode) {
    const PhoneNumbersLibrary *library = phoneNumbersLibrary();
    // 0 stands for "no calling code"; completeNumber and dialCode both test for it.
    if (regionCode.isEmpty() || library == nullptr)
        return 0;
    return library->callingCode(regionCode.toUpper().toStdString());
}

QString PhoneNumberHelper::completeNumber(const QString &regionCode, const QString &national) {
    const QString digits = digitsOf(national);
    const int code = callingCode(regionCode);
    if (code == 0)
        return digits;
    // For example region "ro" and national "712 345 678" give "+40712345678".
    return u'+' + QString::number(code) + digits;
}

QVariantMap PhoneNumberHelper::parse(const QString &text) const {
    const Parsed parsed = parseInternational(text);
    // dialCode is empty when no region was found, as for a number typed without "+".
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
