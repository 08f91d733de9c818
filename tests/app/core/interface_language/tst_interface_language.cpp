/*
 * Tests InterfaceLanguage, which picks the app's language at start-up from a stored preference or
 * the system locale and registers the matching AppLocalizations in the injector. Its switchTo
 * updates QML views, qtTrId texts, the default QLocale and the registered set together. Each slot
 * builds InterfaceLanguage on the shared injector(), and cleanup resets that injector so no
 * language carries into the next slot. The inline QML view reads texts by id and reads the code
 * from the InterfaceLanguage singleton.
 */
#include <QQmlComponent>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/interface_language/interface_language.h"
#include "localization/app_localizations.h"
#include "qml_test_engine.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {

// A view as the screens write theirs: texts by id, the language read from the singleton.
constexpr auto viewSource = R"(
import QtQuick
import Tavrix

Item {
    property alias signInText: signIn.text
    property alias templateText: template.text
    property alias codeText: code.text
    Text { id: signIn; text: qsTrId("sign_in") }
    Text { id: template; text: qsTrId("apply_discount_of").arg("10 RON") }
    Text { id: code; text: InterfaceLanguage.code }
}
)";

} // namespace

class TestInterfaceLanguage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { injector().reset(); }

    void startsInTheSystemLanguageElseEnglish_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("error");
        QTest::newRow("hu") << u"hu_HU"_s << u"hu"_s << u"Hiba"_s;
        // "mo" is expected to give Romanian, and an unsupported system language, here German, to
        // give English.
        QTest::newRow("mo") << u"mo"_s << u"ro"_s << u"Eroare"_s;
        QTest::newRow("de") << u"de_DE"_s << u"en"_s << u"Error"_s;
    }

    void startsInTheSystemLanguageElseEnglish() {
        QFETCH(QString, system);
        QFETCH(QString, code);
        QFETCH(QString, error);
        // Construction alone registers the set and installs the texts: the registry and qtTrId
        // both give the language's error text.
        InterfaceLanguage language(injector(), QLocale(system));
        QCOMPARE(language.code(), code);
        QCOMPARE(injector().get<AppLocalizations>().errorText(), error);
        QCOMPARE(qtTrId("error_text"), error);
    }

    void startUpChoiceFollowsTheStoredPreference_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("code");
        QTest::newRow("stored hu, system de") << QVariant(u"hu"_s) << u"de_DE"_s << u"hu"_s;
        QTest::newRow("stored ro, system hu") << QVariant(u"ro"_s) << u"hu_HU"_s << u"ro"_s;
        QTest::newRow("nothing stored, system mo") << QVariant() << u"mo_MD"_s << u"ro"_s;
        // A stored code the app lacks is passed over for the system language, and German then
        // falls back to English.
        QTest::newRow("stored de, system de") << QVariant(u"de"_s) << u"de_DE"_s << u"en"_s;
        // A stored value that is not text counts as nothing stored, so the system's hu is chosen.
        QTest::newRow("stored non-text, system hu")
            << QVariant(QStringList{u"ro"_s}) << u"hu_HU"_s << u"hu"_s;
    }

    void startUpChoiceFollowsTheStoredPreference() {
        QFETCH(QVariant, stored);
        QFETCH(QString, system);
        QFETCH(QString, code);
        TemporaryHome home;
        // The preferences live in an INI file under a temporary home, so each row starts from a
        // file of its own.
        QSettings store(home.filePath(u"preferences.ini"_s), QSettings::IniFormat);
        if (stored.isValid())
            store.setValue(AppLocalPreferences::localeCodeKey, stored);
        AppLocalPreferences preferences(&store);
        // Construction picks from the system locale. applyPreferredLanguage then applies the
        // stored choice and must succeed on every row.
        InterfaceLanguage language(injector(), QLocale(system));

        QVERIFY(language.applyPreferredLanguage(preferences).hasValue());
        QCOMPARE(language.code(), code);
        QCOMPARE(injector().get<AppLocalizations>().languageCode(), code);
    }

    void switchChangesEveryViewAndTheRegisteredTexts() {
        // The injector owns the instance from here on, and the reference taken below stays valid
        // while it is registered.
        injector().registerSingleton<InterfaceLanguage>(
            std::make_unique<InterfaceLanguage>(injector(), QLocale(u"en_GB"_s)));
        InterfaceLanguage &language = injector().get<InterfaceLanguage>();
        // The view's engine is attached when the view first uses the singleton.
        QmlTestEngine qml;

        QQmlComponent component(&qml.engine());
        // The URL only names the source for the engine and its messages; the content comes from
        // viewSource.
        component.setData(viewSource, QUrl(u"qrc:/tst_interface_language/View.qml"_s));
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("signInText").toString(), u"Sign in"_s);
        QCOMPARE(view->property("templateText").toString(), u"Apply discount of 10 RON"_s);
        QCOMPARE(view->property("codeText").toString(), u"en"_s);

        // Counts codeChanged emissions across all the switches below.
        QSignalSpy changed(&language, &InterfaceLanguage::codeChanged);
        QVERIFY(language.switchTo(u"hu"_s).hasValue());
        // One switch emits codeChanged exactly once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(view->property("signInText").toString(), u"Bejelentkezés"_s);
        // The template filled by arg is evaluated again too, with the argument where the Hungarian
        // text places it.
        QCOMPARE(view->property("templateText").toString(), u"10 RON kedvezmény alkalmazása"_s);
        QCOMPARE(view->property("codeText").toString(), u"hu"_s);
        // Controllers and data sources read the new language from the registry.
        QCOMPARE(injector().get<AppLocalizations>().somethingWentWrong(), u"Hiba történt"_s);
        // Month numbers start at 1 here, so 5 is May.
        QCOMPARE(injector().get<AppLocalizations>().monthName(5), u"Május"_s);
        // The switch changes the application's default QLocale as well.
        QCOMPARE(QLocale().language(), QLocale::Hungarian);
        // Month names and pretty dates follow the switch.
        const FixedClock clock(QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
        const TransformDateController dates(clock);
        // "3_2025" is month and year joined by an underscore.
        QCOMPARE(dates.transformGivenSaleDate(u"3_2025"_s), u"Március 2025"_s);
        // The order of the pretty date's parts changes with the language, not only the month name.
        QCOMPARE(dates.prettyDate(QDate(2025, 3, 7)), u"2025 Március 7"_s);

        // A code with a country part, ro_RO, is accepted and the code becomes plain ro.
        QVERIFY(language.switchTo(u"ro_RO"_s).hasValue());
        QCOMPARE(view->property("signInText").toString(), u"Autentificare"_s);
        QCOMPARE(view->property("codeText").toString(), u"ro"_s);
        QCOMPARE(injector().get<AppLocalizations>().updateText(), u"Actualizează"_s);
        QCOMPARE(dates.transformGivenSaleDate(u"3_2025"_s), u"Martie 2025"_s);
        QCOMPARE(dates.prettyDate(QDate(2025, 3, 7)), u"7 Martie, 2025"_s);

        // The same language again changes nothing; an unsupported one is refused.
        QVERIFY(language.switchTo(u"ro"_s).hasValue());
        QVERIFY(!language.switchTo(u"de"_s).hasValue());
        // The count stays at 2: repeating ro emitted nothing, and the refused de changed nothing.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(view->property("signInText").toString(), u"Autentificare"_s);
        QCOMPARE(injector().get<AppLocalizations>().languageCode(), u"ro"_s);
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
    }
};

QTEST_MAIN(TestInterfaceLanguage)
#include "tst_interface_language.moc"
