#pragma once

#include <QString>

/// The order of day, month and year in a date written for people, per language.
class PrettyDateByCountryDatasource {
public:
    /// English for "en", Hungarian for "hu", and the Romanian order for every other code.
    [[nodiscard]] static QString getPrettyDateFormattedByLanguage(const QString &day,
                                                                  const QString &languageCode,
                                                                  const QString &monthName,
                                                                  bool withoutYear,
                                                                  const QString &year);
    /// "March 7th, 2025", or "March 7th" without the year.
    [[nodiscard]] static QString prettyDateEnglish(const QString &day, const QString &monthName,
                                                   bool withoutYear, const QString &year);
    /// "2025 Március 7", or "Március 7" without the year.
    [[nodiscard]] static QString prettyDateHungarian(const QString &day, const QString &monthName,
                                                     bool withoutYear, const QString &year);
    /// "7 Martie, 2025", or "7 Martie" without the year.
    [[nodiscard]] static QString prettyDateRomanian(const QString &day, const QString &monthName,
                                                    bool withoutYear, const QString &year);
};
