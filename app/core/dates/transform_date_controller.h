#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/dates/clock.h"

class QJSEngine;
class QQmlEngine;

/// The application's date texts and date keys: day keys of check-in documents, month keys and
/// their names, pretty dates in the interface language and whole days until a date. Dates are
/// local calendar dates; "now" comes from the clock it was built with. Month names are read from
/// the text set in effect at each call, so a language change shows at once.
class TransformDateController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// Gives the text of an id from the current text set: by default the `AppLocalizations` in the
    /// service registry, or the installed catalogue while none is registered.
    using TextLookup = std::function<QString(const char *id)>;

    explicit TransformDateController(const Clock &clock, TextLookup texts = {},
                                     QObject *parent = nullptr);

    /// The application's instance, from the service registry.
    [[nodiscard]] static TransformDateController &shared();
    static TransformDateController *create(QQmlEngine *, QJSEngine *);

    /// Today's day key, as in 07_03_2025.
    [[nodiscard]] Q_INVOKABLE QString getCurrentDateTransformed() const;
    /// The day key of `date`: two-digit day, "_", two-digit month, "_", the year.
    [[nodiscard]] static QString getGivenDateTransformed(QDate date);
    [[nodiscard]] Q_INVOKABLE QString getGivenDateTransformed(const QDateTime &date) const;
    /// Whether both fall on the same local calendar day; the time of day does not matter.
    [[nodiscard]] static bool checkIfDateIsToday(const QDateTime &first, const QDateTime &second);

    /// The English three-letter abbreviation of the date's month ("Mar"), whatever the language;
    /// a key into `monthsOfTheYear`.
    [[nodiscard]] static QString getMonthKeyWithDate(QDate date);
    /// Each month's abbreviation mapped to its name in the current text set.
    [[nodiscard]] QMap<QString, QString> monthsOfTheYear() const;
    /// The month name and the year part of a month key: "March 2025" for 3_2025 (a leading zero in
    /// the month is accepted). A key that is no month key comes back unchanged.
    [[nodiscard]] Q_INVOKABLE QString transformGivenSaleDate(const QString &monthKey) const;

    /// The month key of `date`: month without a leading zero, "_", four-digit year (3_2025).
    [[nodiscard]] static QString monthKeyOf(QDate date);
    [[nodiscard]] Q_INVOKABLE QString monthKeyOf(const QDateTime &date) const;
    /// The first day of the month that `monthKey` names; empty when it names none.
    [[nodiscard]] static std::optional<QDate> parseMonthKey(const QString &monthKey);
    /// The month key of the current month.
    [[nodiscard]] Q_INVOKABLE QString currentMonthKey() const;

    /// `date` for people in the interface language: March 22nd, 2025 / 2025 Március 22 /
    /// 22 Martie, 2025; without the year: March 22nd / Március 22 / 22 Martie.
    [[nodiscard]] QString prettyDate(QDate date, bool withoutYear = false) const;
    [[nodiscard]] Q_INVOKABLE QString prettyDate(const QDateTime &date,
                                                 bool withoutYear = false) const;

    /// Whole days from now until `date`, truncated toward zero: 36 hours ahead gives 1, 12 hours
    /// either way 0, 36 hours past -1.
    [[nodiscard]] Q_INVOKABLE int getDaysUntil(const QDateTime &date) const;

    /// The language code that orders dates: that of the application's current locale, with
    /// deprecated codes replaced by their current ones; "en" when no language is set.
    [[nodiscard]] static QString languageCodeForDates();

    [[nodiscard]] const Clock &clock() const { return m_clock; }

private:
    [[nodiscard]] QString monthName(int month) const;

    const Clock &m_clock;
    TextLookup m_texts;
};
