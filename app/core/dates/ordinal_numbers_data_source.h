#pragma once

#include <QDate>
#include <QString>

/// The day of the month as it is written in a date for people.
class OrdinalNumbersDataSource {
public:
    /// The English ordinal ("7th", "22nd") when `languageCode` is "en", else the day number
    /// without a leading zero.
    [[nodiscard]] static QString getOrdinalNumber(QDate date, const QString &languageCode);
    /// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th" ... "21st", "22nd", "23rd", "31st".
    [[nodiscard]] static QString ordinalNumbersEnglish(QDate date);
};
