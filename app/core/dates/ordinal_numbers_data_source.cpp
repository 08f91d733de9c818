/*
 * Writes a date's day of the month for people, adding English suffixes only for the exact code
 * "en".
 */
#include "core/dates/ordinal_numbers_data_source.h"

using namespace Qt::StringLiterals;

QString OrdinalNumbersDataSource::getOrdinalNumber(QDate date, const QString &languageCode) {
    if (languageCode == u"en"_s)
        return ordinalNumbersEnglish(date);
    return QString::number(date.day());
}

QString OrdinalNumbersDataSource::ordinalNumbersEnglish(QDate date) {
    const int day = date.day();
    const QString number = QString::number(day);
    // 11, 12 and 13 take "th" like the other teens.
    if (day % 100 >= 11 && day % 100 <= 13)
        return number + u"th"_s;
    // With the teens handled, the last digit picks the suffix: 22 gives 2, so "22nd"; 31 gives 1,
    // so "31st".
    switch (day % 10) {
    case 1:
        return number + u"st"_s;
    case 2:
        return number + u"nd"_s;
    case 3:
        return number + u"rd"_s;
    default:
        return number + u"th"_s;
    }
}
