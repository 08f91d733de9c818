#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration>

/// Phone numbers through libphonenumber: reading a number in international form, checking it for
/// its country and writing it back.
class PhoneNumberHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Check { Valid, Missing, Invalid };
    Q_ENUM(Check)

    explicit PhoneNumberHelper(QObject *parent = nullptr);

    struct Parsed {
        QString regionCode;
        int countryCode = 0;
        QString nationalNumber;
    };

    /// Reads `text` as an international number ("+40 712 345 678"); no default country is assumed,
    /// so a number without its "+" and calling code gives no region, only the digits.
    [[nodiscard]] static Parsed parseInternational(const QString &text);
    /// Missing when there are no digits, Invalid when the number is not valid for the region.
    [[nodiscard]] static Check checkNumber(const QString &regionCode, const QString &national);
    /// "+<calling code><national digits>", or only the digits without a region.
    [[nodiscard]] static QString completeNumber(const QString &regionCode, const QString &national);
    [[nodiscard]] static int callingCode(const QString &regionCode);

    /// {regionCode, dialCode ("+40"), national}.
    Q_INVOKABLE [[nodiscard]] QVariantMap parse(const QString &text) const;
    Q_INVOKABLE [[nodiscard]] PhoneNumberHelper::Check check(const QString &regionCode,
                                                             const QString &national) const;
    Q_INVOKABLE [[nodiscard]] QString complete(const QString &regionCode,
                                               const QString &national) const;
    Q_INVOKABLE [[nodiscard]] QString dialCode(const QString &regionCode) const;
};
