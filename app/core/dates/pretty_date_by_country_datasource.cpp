/*
 * Joins an already written day, month name and year into a date in one language's word order. The
 * dispatcher picks English or Hungarian by exact code and falls back to the Romanian order for any
 * other code, an empty one included. Each order has a form with the year and one without. Nothing
 * is translated here: callers pass in every text.
 */
#include "core/dates/pretty_date_by_country_datasource.h"

using namespace Qt::StringLiterals;

QString PrettyDateByCountryDatasource::getPrettyDateFormattedByLanguage(const QString &day,
                                                                        const QString &languageCode,
                                                                        const QString &monthName,
                                                                        bool withoutYear,
                                                                        const QString &year) {
    if (languageCode == u"en"_s)
        return prettyDateEnglish(day, monthName, withoutYear, year);
    if (languageCode == u"hu"_s)
        return prettyDateHungarian(day, monthName, withoutYear, year);
    // Any unmatched code, such as "de", also lands here.
    return prettyDateRomanian(day, monthName, withoutYear, year);
}

QString PrettyDateByCountryDatasource::prettyDateEnglish(const QString &day,
                                                         const QString &monthName, bool withoutYear,
                                                         const QString &year) {
    if (withoutYear)
        return monthName + u' ' + day;
    return monthName + u' ' + day + u", "_s + year;
}

QString PrettyDateByCountryDatasource::prettyDateHungarian(const QString &day,
                                                           const QString &monthName,
                                                           bool withoutYear, const QString &year) {
    // Without the year, the Hungarian order is the same as the English one: month, then day.
    if (withoutYear)
        return monthName + u' ' + day;
    // The year comes first, with no comma, unlike the English and Romanian forms.
    return year + u' ' + monthName + u' ' + day;
}

QString PrettyDateByCountryDatasource::prettyDateRomanian(const QString &day,
                                                          const QString &monthName,
                                                          bool withoutYear, const QString &year) {
    if (withoutYear)
        return day + u' ' + monthName;
    // The Romanian order puts the day first and a comma before the year.
    return day + u' ' + monthName + u", "_s + year;
}
