/*
 * Tests the date controller's key formats, month labels and pretty dates under different interface
 * languages, and how it reads time from an injected clock. Most tests build a controller on a
 * FixedClock pinned to one moment, so results never depend on the real time. useLanguage installs
 * a translation catalogue and a default locale together. cleanup puts the default locale back to C
 * after each test, but the translator stays installed, so each language-dependent test sets its
 * own language first. The last test goes through the application's dependency set-up and the
 * shared instance that views reach, then clears the registries.
 */
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QTranslator>

#include "composition/tavrix_di.h"
#include "core/dates/clock.h"
#include "core/dates/ordinal_numbers_data_source.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/registries.h"
#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/app_localizations_lookup.h"
#include "localization/app_localizations_sets.h"
#include "qml_test_engine.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a local date-time at noon unless an hour and minute are given, so tests near midnight can
// write at(2025, 3, 7, 23, 59).
QDateTime at(int year, int month, int day, int hour = 12, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

class TestTransformDateController : public QObject {
    Q_OBJECT

private:
    // One translator reused across calls; m_hasTranslator records whether it is installed, so the
    // next useLanguage knows to remove it before loading another catalogue.
    QTranslator m_translator;
    bool m_hasTranslator = false;

    // The interface language as the language setting installs it: the text set and the locale.
    bool useLanguage(const QString &textSet, const QString &locale) {
        // Removing the previous catalogue first keeps at most one catalogue from this test
        // installed at a time.
        if (m_hasTranslator)
            QCoreApplication::removeTranslator(&m_translator);
        // The catalogue must load before it is installed; if either step fails the flag stays
        // false and the caller's QVERIFY fails, so a missing catalogue resource shows up at once.
        m_hasTranslator = m_translator.load(u":/i18n/tavrix_"_s + textSet + u".qm"_s) &&
                          QCoreApplication::installTranslator(&m_translator);
        // The locale is set apart from the text set, so a test can pair English texts with a
        // German or Romanian locale.
        QLocale::setDefault(QLocale(locale));
        return m_hasTranslator;
    }

private Q_SLOTS:
    // Resetting to the C locale keeps one test's locale from leaking into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Day keys are zero-padded DD_MM_YYYY: 7 March 2025 gives 07_03_2025.
    void dayKey_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("key");
        QTest::newRow("single-digit day and month") << QDate(2025, 3, 7) << u"07_03_2025"_s;
        QTest::newRow("first of the month") << QDate(2025, 3, 1) << u"01_03_2025"_s;
        QTest::newRow("two digits each") << QDate(2025, 11, 15) << u"15_11_2025"_s;
        QTest::newRow("last day of the year") << QDate(2024, 12, 31) << u"31_12_2024"_s;
    }
    void dayKey() {
        QFETCH(QDate, date);
        QFETCH(QString, key);
        QCOMPARE(TransformDateController::getGivenDateTransformed(date), key);
    }

    // Starting at 23:59 and advancing 60 000 ms crosses midnight, so the key must be read from the
    // clock on each call rather than fixed when the controller is built.
    void currentDayKeyFollowsTheClock() {
        FixedClock clock(at(2025, 3, 7, 23, 59));
        TransformDateController dates(clock);
        QCOMPARE(dates.getCurrentDateTransformed(), u"07_03_2025"_s);
        QCOMPARE(dates.currentMonthKey(), u"3_2025"_s);
        clock.advance(60'000);
        QCOMPARE(dates.getCurrentDateTransformed(), u"08_03_2025"_s);
    }

    // Month keys use an unpadded month, M_YYYY, and each key must parse back to the first day of
    // its month.
    void monthKeys_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("key");
        QTest::newRow("march") << QDate(2025, 3, 7) << u"3_2025"_s;
        QTest::newRow("december") << QDate(2024, 12, 31) << u"12_2024"_s;
        QTest::newRow("january") << QDate(2026, 1, 1) << u"1_2026"_s;
    }
    void monthKeys() {
        QFETCH(QDate, date);
        QFETCH(QString, key);
        QCOMPARE(TransformDateController::monthKeyOf(date), key);
        QCOMPARE(TransformDateController::parseMonthKey(key),
                 std::optional<QDate>(QDate(date.year(), date.month(), 1)));
    }

    // An invalid QDate in the second column means the key must be rejected; as the rows show, only
    // a month of 1 to 12, optionally zero-padded, an underscore and a four-digit year are
    // accepted.
    void parseMonthKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("first");
        QTest::newRow("leading zero accepted") << u"03_2025"_s << QDate(2025, 3, 1);
        QTest::newRow("month 13") << u"13_2025"_s << QDate();
        QTest::newRow("month 0") << u"0_2025"_s << QDate();
        QTest::newRow("hyphen") << u"3-2025"_s << QDate();
        QTest::newRow("day key") << u"07_03_2025"_s << QDate();
        QTest::newRow("letters") << u"mar_2025"_s << QDate();
        QTest::newRow("two-digit year") << u"3_25"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }
    void parseMonthKey() {
        QFETCH(QString, key);
        QFETCH(QDate, first);
        const std::optional<QDate> parsed = TransformDateController::parseMonthKey(key);
        // has_value must match the row's validity, so both a rejected good key and an accepted bad
        // key fail the test.
        QCOMPARE(parsed.has_value(), first.isValid());
        if (parsed)
            QCOMPARE(*parsed, first);
    }

    // Even with Hungarian texts and locale installed, the short month key stays the English
    // three-letter abbreviation, so stored keys do not change with the language.
    void monthAbbreviationIgnoresTheLanguage() {
        QVERIFY(useLanguage(u"hu"_s, u"hu"_s));
        QCOMPARE(TransformDateController::getMonthKeyWithDate(QDate(2025, 3, 7)), u"Mar"_s);
        QCOMPARE(TransformDateController::getMonthKeyWithDate(QDate(2025, 9, 1)), u"Sep"_s);
    }

    // A sale-date label is the full month name in the installed language followed by the year;
    // keys that fail to parse come back unchanged.
    void saleDateLabels_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("en december") << u"en"_s << u"12_2024"_s << u"December 2024"_s;
        QTest::newRow("en leading zero") << u"en"_s << u"03_2025"_s << u"March 2025"_s;
        QTest::newRow("hu") << u"hu"_s << u"3_2025"_s << u"Március 2025"_s;
        QTest::newRow("ro") << u"ro"_s << u"12_2024"_s << u"Decembrie 2024"_s;
        // Not a month key: shown as it came rather than failing.
        QTest::newRow("no separator") << u"en"_s << u"2025"_s << u"2025"_s;
        QTest::newRow("month 13") << u"en"_s << u"13_2025"_s << u"13_2025"_s;
        QTest::newRow("letters") << u"en"_s << u"x_2025"_s << u"x_2025"_s;
    }
    void saleDateLabels() {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, label);
        QVERIFY(useLanguage(language, language));
        FixedClock clock(at(2025, 1, 1));
        TransformDateController dates(clock);
        QCOMPARE(dates.transformGivenSaleDate(key), label);
    }

    // The language is switched after the controller exists, so the Romanian name can only appear
    // if month names are looked up on each read rather than cached at construction.
    void monthNamesFollowTheTextSetAtEachRead() {
        FixedClock clock(at(2025, 1, 1));
        TransformDateController dates(clock);
        QVERIFY(useLanguage(u"en"_s, u"en"_s));
        QCOMPARE(dates.monthsOfTheYear().value(u"Mar"_s), u"March"_s);
        QCOMPARE(dates.monthsOfTheYear().size(), 12);
        QVERIFY(useLanguage(u"ro"_s, u"ro"_s));
        QCOMPARE(dates.monthsOfTheYear().value(u"Mar"_s), u"Martie"_s);
    }

    // English texts with a Romanian locale: the result shows that the month name comes from the
    // text set while the day-month-year order comes from the locale.
    void monthNamesComeFromTheRegisteredTextSet() {
        QVERIFY(useLanguage(u"en"_s, u"ro"_s));
        auto set = lookupAppLocalizations(u"ro"_s);
        QVERIFY(set.hasValue());
        injector().registerSingleton<AppLocalizations>(std::move(set).value());
        FixedClock clock(at(2025, 1, 1));
        TransformDateController dates(clock);
        // The registered set wins over the catalogue installed in the application.
        QCOMPARE(dates.prettyDate(QDate(2025, 3, 22)), u"22 Martie, 2025"_s);
        // Once the set is unregistered, names fall back to the installed English catalogue while
        // the Romanian locale still gives the day-first order.
        injector().unregister<AppLocalizations>();
        QCOMPARE(dates.prettyDate(QDate(2025, 3, 22)), u"22 March, 2025"_s);
    }

    // The order follows the locale's language: English gives month, ordinal day, year; Hungarian
    // gives year, month, day; Romanian gives day, month, year with the plain day number.
    void prettyDate_data() {
        QTest::addColumn<QString>("textSet");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("withoutYear");
        QTest::addColumn<QString>("text");
        const QDate day(2025, 3, 22);
        QTest::newRow("en") << u"en"_s << u"en_US"_s << day << false << u"March 22nd, 2025"_s;
        QTest::newRow("en without year") << u"en"_s << u"en"_s << day << true << u"March 22nd"_s;
        QTest::newRow("hu") << u"hu"_s << u"hu_HU"_s << day << false << u"2025 Március 22"_s;
        QTest::newRow("hu without year") << u"hu"_s << u"hu"_s << day << true << u"Március 22"_s;
        QTest::newRow("ro") << u"ro"_s << u"ro_RO"_s << day << false << u"22 Martie, 2025"_s;
        QTest::newRow("ro without year") << u"ro"_s << u"ro"_s << day << true << u"22 Martie"_s;
        // Any other language takes the Romanian order and the plain day number, with the month
        // names of the text set in use.
        QTest::newRow("de with english texts")
            << u"en"_s << u"de_DE"_s << QDate(2025, 3, 1) << false << u"1 March, 2025"_s;
        // The deprecated code of Moldavian stands for Romanian.
        QTest::newRow("mo") << u"ro"_s << u"mo"_s << QDate(2025, 1, 7) << false
                            << u"7 Ianuarie, 2025"_s;
        // 11 is a teen case, so it takes th rather than st.
        QTest::newRow("en eleventh")
            << u"en"_s << u"en"_s << QDate(2025, 6, 11) << true << u"June 11th"_s;
    }
    void prettyDate() {
        QFETCH(QString, textSet);
        QFETCH(QString, locale);
        QFETCH(QDate, date);
        QFETCH(bool, withoutYear);
        QFETCH(QString, text);
        QVERIFY(useLanguage(textSet, locale));
        FixedClock clock(at(2025, 1, 1));
        TransformDateController dates(clock);
        QCOMPARE(dates.prettyDate(date, withoutYear), text);
        // The date-time overload must give the same text as the date one, even late in the evening
        // at 23:30.
        QCOMPARE(dates.prettyDate(QDateTime(date, QTime(23, 30)), withoutYear), text);
    }

    void englishOrdinals_data() {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("text");
        // Covers each suffix and the teen exceptions: 1st, 2nd, 3rd, but 11th, 12th, 13th, then
        // 21st, 22nd, 23rd again.
        const QList<std::pair<int, const char *>> rows = {
            {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {10, "10th"},
            {11, "11th"}, {12, "12th"}, {13, "13th"}, {20, "20th"}, {21, "21st"},
            {22, "22nd"}, {23, "23rd"}, {24, "24th"}, {30, "30th"}, {31, "31st"}};
        for (const auto &[day, text] : rows)
            QTest::newRow(text) << day << QString::fromLatin1(text);
    }
    void englishOrdinals() {
        QFETCH(int, day);
        QFETCH(QString, text);
        const QDate date(2025, 1, day);
        QCOMPARE(OrdinalNumbersDataSource::ordinalNumbersEnglish(date), text);
        QCOMPARE(OrdinalNumbersDataSource::getOrdinalNumber(date, u"en"_s), text);
        // A non-English language takes the bare number, for example 22 instead of 22nd.
        QCOMPARE(OrdinalNumbersDataSource::getOrdinalNumber(date, u"hu"_s), QString::number(day));
    }

    // Only the calendar day counts: midnight and 23:59 of one day match, while one minute across
    // midnight, or the same day in another month or year, does not.
    void sameDayIgnoresTheTime() {
        QVERIFY(TransformDateController::checkIfDateIsToday(at(2025, 3, 7, 0, 0),
                                                            at(2025, 3, 7, 23, 59)));
        QVERIFY(!TransformDateController::checkIfDateIsToday(at(2025, 3, 7, 23, 59),
                                                             at(2025, 3, 8, 0, 0)));
        QVERIFY(!TransformDateController::checkIfDateIsToday(at(2025, 3, 7), at(2024, 3, 7)));
        QVERIFY(!TransformDateController::checkIfDateIsToday(at(2025, 3, 7), at(2025, 4, 7)));
    }

    // Days are whole 24-hour spans counted from now, not calendar days: from 10:00 on 7 March, 36
    // hours back is 22:00 on 5 March, two calendar days away, yet the expected count is -1; 12
    // hours either way gives 0.
    void daysUntil_data() {
        QTest::addColumn<qint64>("hours");
        QTest::addColumn<int>("days");
        QTest::newRow("36 hours ahead") << qint64(36) << 1;
        QTest::newRow("12 hours ahead") << qint64(12) << 0;
        QTest::newRow("12 hours past") << qint64(-12) << 0;
        QTest::newRow("36 hours past") << qint64(-36) << -1;
        QTest::newRow("30 days ahead") << qint64(30 * 24) << 30;
    }
    void daysUntil() {
        QFETCH(qint64, hours);
        QFETCH(int, days);
        const QDateTime now = at(2025, 3, 7, 10, 0);
        FixedClock clock(now);
        TransformDateController dates(clock);
        QCOMPARE(dates.getDaysUntil(now.addSecs(hours * 3600)), days);
    }

    // A clock registered before the dependency set-up runs must survive that set-up and be the
    // clock the shared controller reads.
    void registrationKeepsAClockRegisteredBeforeIt() {
        auto owned = std::make_unique<FixedClock>(at(2025, 3, 7, 9, 0));
        FixedClock *clock = owned.get();
        injector().registerSingleton<Clock>(std::move(owned));
        TavrixDI::instance().initDependencyInjection();

        QCOMPARE(&injector().get<Clock>(), clock);
        TransformDateController &dates = TransformDateController::shared();
        QCOMPARE(&dates.clock(), clock);
        QCOMPARE(dates.getCurrentDateTransformed(), u"07_03_2025"_s);
        // Advancing 24 hours moves the day key to 8 March; 10 March 09:00 is then exactly two days
        // ahead.
        clock->advance(24 * 3600 * 1000);
        QCOMPARE(dates.getCurrentDateTransformed(), u"08_03_2025"_s);
        QCOMPARE(dates.getDaysUntil(at(2025, 3, 10, 9, 0)), 2);

        // Views reach the same instance as a singleton of the module.
        QVERIFY(useLanguage(u"en"_s, u"en"_s));
        {
            QmlTestEngine qml;
            QQmlComponent component(&qml.engine());
            // The view imports the app's module and calls the controller as a module singleton;
            // the label uses the English catalogue installed just above, and today shows the
            // advanced clock.
            component.setData("import QtQml\nimport Tavrix\nQtObject {\n"
                              "  readonly property string label: "
                              "TransformDateController.transformGivenSaleDate(\"3_2025\")\n"
                              "  readonly property string today: "
                              "TransformDateController.getCurrentDateTransformed()\n}\n",
                              QUrl(u"qrc:/tst_dates.qml"_s));
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object != nullptr, qPrintable(component.errorString()));
            QCOMPARE(object->property("label").toString(), u"March 2025"_s);
            QCOMPARE(object->property("today").toString(), u"08_03_2025"_s);
        }

        // Drops the clock and shared registrations made here so later tests do not see them.
        resetRegistries();
    }
};

QTEST_MAIN(TestTransformDateController)
#include "tst_transform_date_controller.moc"
