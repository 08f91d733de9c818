/*
 * Tests how locale names map to language codes, how the start language is chosen, the text set of
 * each supported language, and the stored locale preference. The code mapping, start-language
 * choice and text-set lookup are checked row by row from _data slots. AppLocalPreferences works
 * over an ini-format QSettings inside a TemporaryHome folder: a set updates the in-memory code at
 * once and returns a task for the write, which finish blocks on. Failure cases cover a non-text
 * stored value, a write into a path that cannot exist and a store destroyed before use.
 */
#include <QFile>
#include <QSettings>
#include <QTest>

#include <QCoroTask>

#include "core/interface_language/app_local_preferences.h"
#include "core/interface_language/app_localizations_lookup.h"
#include "localization/app_localizations_sets.h"
#include "localization/supported_languages.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {

// QCoro::waitFor runs an event loop until the task completes and returns its result, so plain test
// slots can await setLocaleCode.
template <typename T>
T finish(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

} // namespace

class TestAppLocalizations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Deprecated and three-letter codes map to current ones (mo and mol to ro, iw to he), country
    // and encoding suffixes are dropped and case is lowered; hu, ro and en rows are supported,
    // while he, id, yi, jv and de are not.
    void languageOfALocale_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isSupported");
        QTest::newRow("hu") << u"hu"_s << u"hu"_s << true;
        QTest::newRow("ro with a country") << u"ro_MD"_s << u"ro"_s << true;
        QTest::newRow("en with a country and encoding") << u"en_US.UTF-8"_s << u"en"_s << true;
        QTest::newRow("deprecated mo") << u"mo"_s << u"ro"_s << true;
        QTest::newRow("deprecated mo with a country") << u"mo-MD"_s << u"ro"_s << true;
        QTest::newRow("three-letter mol") << u"mol"_s << u"ro"_s << true;
        QTest::newRow("three-letter hun") << u"hun"_s << u"hu"_s << true;
        QTest::newRow("deprecated iw") << u"iw"_s << u"he"_s << false;
        QTest::newRow("deprecated in") << u"in"_s << u"id"_s << false;
        QTest::newRow("deprecated ji") << u"ji"_s << u"yi"_s << false;
        QTest::newRow("deprecated jw") << u"jw"_s << u"jv"_s << false;
        QTest::newRow("de") << u"de_DE"_s << u"de"_s << false;
        QTest::newRow("upper case") << u"HU"_s << u"hu"_s << true;
    }

    void languageOfALocale() {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(bool, isSupported);
        QCOMPARE(languageCodeOf(name), code);
        QCOMPARE(supportedLanguageCodes().contains(languageCodeOf(name)), isSupported);
        // QLocale 6.4 knows neither "jw" nor "mol"; only the name form maps them.
        if (QLocale(name).language() != QLocale::C)
            QCOMPARE(isSupportedLanguage(QLocale(name)), isSupported);
    }

    // A stored code wins when it is a supported code; otherwise the system locale's language is
    // used if supported, else en. So stored de with system hu gives hu, and stored hu_HU, not
    // being a bare code, falls through to system ro.
    void startLanguageIsStoredElseSystemElseEnglish_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored hu wins over any system") << u"hu"_s << u"de_DE"_s << u"hu"_s;
        QTest::newRow("stored ro wins over a supported system") << u"ro"_s << u"hu_HU"_s << u"ro"_s;
        QTest::newRow("stored en") << u"en"_s << u"ro_RO"_s << u"en"_s;
        QTest::newRow("none stored, system hu") << QString() << u"hu_HU"_s << u"hu"_s;
        QTest::newRow("none stored, system mo") << QString() << u"mo"_s << u"ro"_s;
        QTest::newRow("none stored, system ro_MD") << QString() << u"ro_MD"_s << u"ro"_s;
        QTest::newRow("stored de, system de") << u"de"_s << u"de_DE"_s << u"en"_s;
        QTest::newRow("stored de, system hu") << u"de"_s << u"hu_HU"_s << u"hu"_s;
        QTest::newRow("stored with a country is not a code") << u"hu_HU"_s << u"ro_RO"_s << u"ro"_s;
        QTest::newRow("none stored, C locale") << QString() << u"C"_s << u"en"_s;
    }

    void startLanguageIsStoredElseSystemElseEnglish() {
        QFETCH(QString, stored);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        QCOMPARE(resolveInterfaceLanguage(stored, QLocale(system)), expected);
    }

    void eachLanguageHasItsOwnSet_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("somethingWentWrong");
        QTest::addColumn<QString>("march");
        QTest::addColumn<QString>("weeks");
        QTest::newRow("en") << u"en_GB"_s << u"en"_s << u"Something went wrong"_s << u"March"_s
                            << u"weeks"_s;
        QTest::newRow("hu") << u"hu"_s << u"hu"_s << u"Hiba történt"_s << u"Március"_s << u"hét"_s;
        QTest::newRow("ro") << u"ro_RO"_s << u"ro"_s << u"A apărut o eroare"_s << u"Martie"_s
                            << u"săptămâni"_s;
        QTest::newRow("mo reads as ro")
            << u"mo"_s << u"ro"_s << u"A apărut o eroare"_s << u"Martie"_s << u"săptămâni"_s;
    }

    // Each row checks one supported language, including the mo locale, which must load the ro set.
    void eachLanguageHasItsOwnSet() {
        QFETCH(QString, locale);
        QFETCH(QString, code);
        QFETCH(QString, somethingWentWrong);
        QFETCH(QString, march);
        QFETCH(QString, weeks);

        auto set = lookupAppLocalizations(QLocale(locale));
        QVERIFY(set.hasValue());
        QCOMPARE(set.value()->languageCode(), code);
        QCOMPARE(set.value()->somethingWentWrong(), somethingWentWrong);
        QCOMPARE(set.value()->march(), march);
        // monthName counts from 1, so month 3 is march, and 0 and 13 fall outside and give an
        // empty string.
        QCOMPARE(set.value()->monthName(3), march);
        QCOMPARE(set.value()->weeksText(), weeks);
        QCOMPARE(set.value()->monthName(0), QString());
        QCOMPARE(set.value()->monthName(13), QString());

        // Every key that code outside the views reads has a text of its own in this language.
        for (const char *key : AppLocalizations::namedKeys) {
            // A text equal to its own key means the lookup fell back to the raw key, so that fails
            // as surely as an empty text.
            const QString text = set.value()->text(key);
            QVERIFY2(!text.isEmpty() && text != QString::fromUtf8(key), key);
        }

        // A new set on every call.
        auto again = lookupAppLocalizations(locale);
        QVERIFY(again.hasValue());
        QVERIFY(again.value().get() != set.value().get());
    }

    // The error message must begin with the unsupported locale name in quotes; an unknown code and
    // an empty string fail the lookup as well.
    void unsupportedLanguageIsAnError() {
        auto set = lookupAppLocalizations(QLocale(u"de_DE"_s));
        QVERIFY(!set.hasValue());
        QVERIFY2(set.error().message.startsWith(
                     u"AppLocalizations.delegate failed to load unsupported locale \"de_DE\". "_s),
                 qPrintable(set.error().message));
        QVERIFY(!lookupAppLocalizations(u"xx"_s).hasValue());
        QVERIFY(!lookupAppLocalizations(QString()).hasValue());
    }

    void preferenceIsEmptyUntilSetThenReadAtOnceAndKept() {
        TemporaryHome home;
        const QString path = home.filePath(u"preferences.ini"_s);
        {
            QSettings store(path, QSettings::IniFormat);
            AppLocalPreferences preferences(&store);
            QCOMPARE(preferences.getLocaleCode().value(), QString());

            // The task is held unawaited so the in-memory value can be checked before the write
            // completes.
            auto task = preferences.setLocaleCode(u"hu"_s);
            // The in-memory copy holds the code before the write has been awaited.
            QCOMPARE(preferences.getLocaleCode().value(), u"hu"_s);
            QVERIFY(finish(std::move(task)).hasValue());
        }
        // Reopening shows the code persisted under localeCodeKey and read back by a fresh
        // preferences object.
        QSettings reopened(path, QSettings::IniFormat);
        QCOMPARE(reopened.value(AppLocalPreferences::localeCodeKey).toString(), u"hu"_s);
        QCOMPARE(AppLocalPreferences(&reopened).getLocaleCode().value(), u"hu"_s);
    }

    // A list stored under the key is not turned into text; the read fails with BadData.
    void storedValueThatIsNotATextFailsTheRead() {
        TemporaryHome home;
        QSettings store(home.filePath(u"preferences.ini"_s), QSettings::IniFormat);
        store.setValue(AppLocalPreferences::localeCodeKey, QStringList{u"hu"_s, u"ro"_s});
        const Result<QString> code = AppLocalPreferences(&store).getLocaleCode();
        QVERIFY(!code.hasValue());
        QCOMPARE(code.error().kind, AppError::Kind::BadData);
    }

    void failedWriteReachesTheCallerAndKeepsTheNewCode() {
        TemporaryHome home;
        // A folder that cannot be made: its parent is a file.
        QFile blocker(home.filePath(u"not-a-folder"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSettings store(home.filePath(u"not-a-folder/preferences.ini"_s), QSettings::IniFormat);
        AppLocalPreferences preferences(&store);

        // The failed write reaches the caller as a Storage error, yet the new code stays in
        // memory.
        const Result<> written = finish(preferences.setLocaleCode(u"ro"_s));
        QVERIFY(!written.hasValue());
        QCOMPARE(written.error().kind, AppError::Kind::Storage);
        QCOMPARE(preferences.getLocaleCode().value(), u"ro"_s);
    }

    // The store is destroyed after the preferences object takes it; both the read and the write
    // must then report Storage errors.
    void closedStoreIsAStorageError() {
        auto store = std::make_unique<QSettings>(u"unused.ini"_s, QSettings::IniFormat);
        AppLocalPreferences preferences(store.get());
        store.reset();
        QCOMPARE(preferences.getLocaleCode().error().kind, AppError::Kind::Storage);
        QCOMPARE(finish(preferences.setLocaleCode(u"en"_s)).error().kind, AppError::Kind::Storage);
    }
};

QTEST_GUILESS_MAIN(TestAppLocalizations)
#include "tst_app_localizations.moc"
