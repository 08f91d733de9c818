/*
 * Formats and parses the dates the app shows and keys its data by. The current time comes from the
 * injected Clock and month names from a text lookup. Day keys are "DD_MM_YYYY" and month keys
 * "M_YYYY", and parseMonthKey reads a month key back to that month's first day. Date-times are
 * turned into local time before a date is taken from them. One shared instance comes from the
 * service registry and is handed to QML without QML owning it.
 */
#include "core/dates/transform_date_controller.h"

#include <array>

#include <QJSEngine>
#include <QLocale>

#include "core/dates/ordinal_numbers_data_source.h"
#include "core/dates/pretty_date_by_country_datasource.h"
#include "core/dependency_injection/service_registry.h"
#include "localization/app_localizations.h"

using namespace Qt::StringLiterals;

namespace {

// These also serve as the keys of monthsOfTheYear, so getMonthKeyWithDate's result looks up the
// translated name there.
constexpr std::array<const char *, 12> monthAbbreviations = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Ids of the month names in the text sets, January first.
constexpr std::array<const char *, 12> monthTextIds = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

QString twoDigits(int value) {
    return QString::number(value).rightJustified(2, u'0');
}

// Converting first gives the local calendar day; a UTC instant late in the evening can fall on the
// next local day.
QDate localDate(const QDateTime &date) {
    return date.toLocalTime().date();
}

} // namespace

// An empty lookup is replaced by one that asks the registry's current text set on every call, so
// later language changes show without rebuilding this object.
TransformDateController::TransformDateController(const Clock &clock, TextLookup texts,
                                                 QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_texts(texts ? std::move(texts) : TextLookup([](const char *id) {
        // The set in the registry is replaced on every change of language; before the first is
        // registered, the catalogue installed in the application serves.
        if (const auto *set = injector().findBuilt<AppLocalizations>())
            return set->text(id);
        return qtTrId(id);
    })) {
}

TransformDateController &TransformDateController::shared() {
    return injector().get<TransformDateController>();
}

// The registry owns the instance; CppOwnership keeps the QML engine from deleting it.
TransformDateController *TransformDateController::create(QQmlEngine *, QJSEngine *) {
    TransformDateController *instance = &shared();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QString TransformDateController::getCurrentDateTransformed() const {
    return getGivenDateTransformed(m_clock.today());
}

QString TransformDateController::getGivenDateTransformed(QDate date) {
    return twoDigits(date.day()) + u'_' + twoDigits(date.month()) + u'_' +
           QString::number(date.year());
}

QString TransformDateController::getGivenDateTransformed(const QDateTime &date) const {
    return getGivenDateTransformed(localDate(date));
}

bool TransformDateController::checkIfDateIsToday(const QDateTime &first, const QDateTime &second) {
    return localDate(first) == localDate(second);
}

// An invalid date gives an empty key; months index the table from 0, so month 3 reads entry 2,
// "Mar".
QString TransformDateController::getMonthKeyWithDate(QDate date) {
    if (!date.isValid())
        return {};
    return QString::fromLatin1(monthAbbreviations.at(std::size_t(date.month() - 1)));
}

QMap<QString, QString> TransformDateController::monthsOfTheYear() const {
    QMap<QString, QString> months;
    for (int month = 1; month <= 12; ++month)
        months.insert(QString::fromLatin1(monthAbbreviations.at(std::size_t(month - 1))),
                      monthName(month));
    return months;
}

// A key like "3_" followed by a year becomes the translated name of month 3, a space and the year
// text. A key without "_", or with a month outside 1 to 12, comes back unchanged.
QString TransformDateController::transformGivenSaleDate(const QString &monthKey) const {
    const qsizetype separator = monthKey.indexOf(u'_');
    if (separator < 0)
        return monthKey;
    bool isNumber = false;
    const int month = monthKey.first(separator).toInt(&isNumber);
    if (!isNumber || month < 1 || month > 12)
        return monthKey;
    const QString name =
        monthsOfTheYear().value(QString::fromLatin1(monthAbbreviations.at(std::size_t(month - 1))));
    return name + u' ' + monthKey.sliced(separator + 1);
}

// The month is not padded but the year is padded to four digits, which parseMonthKey requires:
// month 3 of year 987 gives "3_0987".
QString TransformDateController::monthKeyOf(QDate date) {
    return QString::number(date.month()) + u'_' +
           QString::number(date.year()).rightJustified(4, u'0');
}

QString TransformDateController::monthKeyOf(const QDateTime &date) const {
    return monthKeyOf(localDate(date));
}

std::optional<QDate> TransformDateController::parseMonthKey(const QString &monthKey) {
    const QStringList parts = monthKey.split(u'_');
    if (parts.size() != 2)
        return std::nullopt;
    bool isMonth = false;
    bool isYear = false;
    const int month = parts.at(0).toInt(&isMonth);
    const int year = parts.at(1).toInt(&isYear);
    // The year must be exactly four characters, as monthKeyOf writes it; a month such as 13 is
    // caught below because QDate rejects it.
    if (!isMonth || !isYear || parts.at(1).size() != 4)
        return std::nullopt;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return std::nullopt;
    return first;
}

QString TransformDateController::currentMonthKey() const {
    return monthKeyOf(m_clock.today());
}

// An invalid date gives an empty string. Otherwise the ordinal day, the month name found through
// its abbreviation and the year are joined in the word order of the default locale's language.
QString TransformDateController::prettyDate(QDate date, bool withoutYear) const {
    if (!date.isValid())
        return {};
    const QString languageCode = languageCodeForDates();
    const QString day = OrdinalNumbersDataSource::getOrdinalNumber(date, languageCode);
    const QString month = monthsOfTheYear().value(getMonthKeyWithDate(date));
    return PrettyDateByCountryDatasource::getPrettyDateFormattedByLanguage(
        day, languageCode, month, withoutYear, QString::number(date.year()));
}

QString TransformDateController::prettyDate(const QDateTime &date, bool withoutYear) const {
    return prettyDate(localDate(date), withoutYear);
}

// Counts whole days only: 36 hours ahead gives 1 and 36 hours behind gives -1, so anything within
// a day either way counts as 0.
int TransformDateController::getDaysUntil(const QDateTime &date) const {
    constexpr qint64 millisecondsPerDay = 86'400'000;
    // Integer division truncates toward zero, in both directions.
    return int(m_clock.now().msecsTo(date) / millisecondsPerDay);
}

// Reads the default QLocale, not the text set; the C locale and an unnamed language count as
// English.
QString TransformDateController::languageCodeForDates() {
    const QLocale locale;
    // QLocale already maps deprecated codes ("iw", "mo") to the current ones.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return u"en"_s;
    return QLocale::languageToCode(locale.language());
}

// month must be 1 to 12; std::array::at throws for anything else.
QString TransformDateController::monthName(int month) const {
    return m_texts(monthTextIds.at(std::size_t(month - 1)));
}
