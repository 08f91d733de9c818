/*
 * Table-driven Qt Test checks of the host's small helpers: UTF-16 to UTF-8 conversion and UTF-8
 * validation, splitting a NUL-separated command line, DPI scaling of the window's start geometry,
 * the project folder's file paths, the portal color scheme and the notice language. Each _data
 * slot fills rows that the slot of the same name reads back with QFETCH. The notice-language case
 * first writes its preference to a temporary INI file, because the helper reads a QSettings.
 */
#include <string>
#include <vector>

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "command_line.h"
#include "project_descriptor.h"
#include "running_program_notice.h"
#include "system_theme.h"
#include "win32_window.h"

using namespace Qt::StringLiterals;

// Registered so that QTest::addColumn and QFETCH accept std::u16string and the list of UTF-8 texts
// as table columns.
Q_DECLARE_METATYPE(std::u16string)
using Utf8Texts = std::vector<std::string>;
Q_DECLARE_METATYPE(Utf8Texts)

class TestHostHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wideToUtf8_data() {
        QTest::addColumn<std::u16string>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << std::u16string() << QByteArray();
        QTest::newRow("ascii") << std::u16string(u"Tavrix") << QByteArray("Tavrix");
        QTest::newRow("two-byte form") << std::u16string(u"\u00e9") << QByteArray("\xc3\xa9");
        QTest::newRow("three-byte form")
            << std::u16string(u"\u0103\u20ac") << QByteArray("\xc4\x83\xe2\x82\xac");
        // U+1F4AA is the pair D83D DCAA in UTF-16 and the four bytes F0 9F 92 AA in UTF-8.
        QTest::newRow("surrogate pair")
            << std::u16string(u"a\U0001F4AA") << QByteArray("a\xf0\x9f\x92\xaa");
        // Any lone or misordered surrogate empties the whole result: the leading "a" here is not
        // kept either.
        QTest::newRow("unpaired high surrogate")
            << std::u16string({u'a', char16_t(0xD83D)}) << QByteArray();
        QTest::newRow("high surrogate before a letter")
            << std::u16string({char16_t(0xD83D), u'a'}) << QByteArray();
        QTest::newRow("unpaired low surrogate")
            << std::u16string({char16_t(0xDCAA), u'b'}) << QByteArray();
        QTest::newRow("pair in the wrong order")
            << std::u16string({char16_t(0xDCAA), char16_t(0xD83D)}) << QByteArray();
    }

    void wideToUtf8() {
        QFETCH(std::u16string, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(WideToUtf8(text.c_str())), expected);
    }

    void wideToUtf8OfNoTextIsEmpty() { QVERIFY(WideToUtf8(nullptr).empty()); }

    void commandLineArguments_data() {
        QTest::addColumn<QByteArray>("commandLine");
        QTest::addColumn<Utf8Texts>("expected");
        // 27 counts the trailing NUL; the first field is the program path, which never appears
        // among the arguments.
        QTest::newRow("program only")
            << QByteArray("/opt/tavrix/tavrix_desktop\0", 27) << Utf8Texts{};
        // Each argument ends with its own NUL, so the closing "\0\0" ends "é" and then an empty
        // argument: 14 + 1 + 2 + 3 + 1 = 21 bytes.
        QTest::newRow("a, e acute and an empty argument")
            << QByteArray("tavrix_desktop\0a\0\xc3\xa9\0\0", 21) << Utf8Texts{"a", "\xc3\xa9", ""};
        // The bytes FF FE are not UTF-8: they become an empty argument, so b keeps its place as
        // the third.
        QTest::newRow("invalid text passes as empty in its place")
            << QByteArray("tavrix_desktop\0a\0\xff\xfe\0b\0", 22) << Utf8Texts{"a", "", "b"};
        // Empty input, without even a program name, gives no arguments.
        QTest::newRow("nothing at all") << QByteArray() << Utf8Texts{};
    }

    void commandLineArguments() {
        QFETCH(QByteArray, commandLine);
        QFETCH(Utf8Texts, expected);
        QCOMPARE(SplitNulSeparatedArguments(
                     std::string_view(commandLine.constData(), commandLine.size())),
                 expected);
    }

    void utf8Validity_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isValid");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("four-byte form") << QByteArray("\xf0\x9f\x92\xaa") << true;
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
        // F4 90 80 80 decodes to 0x110000, one past the last code point.
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("cut short") << QByteArray("\xe2\x82") << false;
        QTest::newRow("stray continuation") << QByteArray("\x80") << false;
    }

    void utf8Validity() {
        QFETCH(QByteArray, text);
        QFETCH(bool, isValid);
        QCOMPARE(IsValidUtf8(std::string_view(text.constData(), text.size())), isValid);
    }

    void scaledGeometry_data() {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("100 %") << 96u << QRect(10, 10, 1280, 720);
        // The factor is dpi / 96: 120 gives 1.25, so the origin 10 becomes 12.5, cut to 12, and
        // 1280 x 720 becomes 1600 x 900.
        QTest::newRow("125 %, 12.5 truncated") << 120u << QRect(12, 12, 1600, 900);
        QTest::newRow("150 %") << 144u << QRect(15, 15, 1920, 1080);
        QTest::newRow("175 %, 17.5 truncated") << 168u << QRect(17, 17, 2240, 1260);
        QTest::newRow("200 %") << 192u << QRect(20, 20, 2560, 1440);
    }

    void scaledGeometry() {
        QFETCH(unsigned, dpi);
        QFETCH(QRect, expected);
        QCOMPARE(Win32Window::ScaledGeometry(QPoint(10, 10), QSize(1280, 720), dpi), expected);
    }

    void scaledGeometryTruncatesTowardZero() {
        // At 1.25, -10 becomes -12.5 and is cut to -12, not floored to -13; -1 becomes -1.25, cut
        // to -1, and the 1 x 1 size stays 1 x 1.
        QCOMPARE(Win32Window::ScaledGeometry(QPoint(-10, -1), QSize(1, 1), 120),
                 QRect(-12, -1, 1, 1));
    }

    void projectNamesTheFilesOfItsFolder() {
        // The paths are relative to the given folder; resolve then places a relative path under
        // the executable's own folder.
        const ProjectDescriptor project(u"data"_s);
        QCOMPARE(project.applicationLibraryPath, u"data/app.so"_s);
        QCOMPARE(project.icuDataPath, u"data/icudtl.dat"_s);
        QCOMPARE(project.assetsPath, u"data/assets"_s);
        QVERIFY(project.entrypoint.empty());
        QVERIFY(project.entrypointArguments.empty());
        QCOMPARE(ProjectDescriptor::resolve(project.applicationLibraryPath),
                 QCoreApplication::applicationDirPath() + u"/data/app.so"_s);
    }

    void portalColorScheme_data() {
        QTest::addColumn<uint>("colorScheme");
        QTest::addColumn<int>("expected"); // -1 none, 0 light, 1 dark
        // The portal's values: 0 no preference, 1 dark, 2 light; any other value counts as no
        // preference.
        QTest::newRow("no preference") << 0u << -1;
        QTest::newRow("prefers dark") << 1u << 1;
        QTest::newRow("prefers light") << 2u << 0;
        QTest::newRow("unknown value") << 7u << -1;
    }

    void portalColorScheme() {
        QFETCH(uint, colorScheme);
        QFETCH(int, expected);
        const auto dark = DarkFromPortalColorScheme(colorScheme);
        // An empty optional maps to -1, so all three outcomes fit one int column.
        QCOMPARE(dark.has_value() ? int(*dark) : -1, expected);
    }

    // The notice beside a program that does not answer speaks the language the person chose in
    // the application, else the system's when the application has it, else English.
    void noticeLanguage_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing stored, English system") << QVariant() << u"en_US"_s << u"en"_s;
        QTest::newRow("nothing stored, Hungarian system") << QVariant() << u"hu_HU"_s << u"hu"_s;
        // Only the language part of the system locale counts: ro_MD still gives ro.
        QTest::newRow("nothing stored, Romanian system") << QVariant() << u"ro_MD"_s << u"ro"_s;
        QTest::newRow("nothing stored, German system") << QVariant() << u"de_DE"_s << u"en"_s;
        QTest::newRow("nothing stored, C locale") << QVariant() << u"C"_s << u"en"_s;
        QTest::newRow("Hungarian stored, Romanian system")
            << QVariant(u"hu"_s) << u"ro_RO"_s << u"hu"_s;
        QTest::newRow("Romanian stored, German system")
            << QVariant(u"ro"_s) << u"de_DE"_s << u"ro"_s;
        QTest::newRow("English stored, Hungarian system")
            << QVariant(u"en"_s) << u"hu_HU"_s << u"en"_s;
        // A stored language the application lacks gives way to the system's.
        QTest::newRow("a language the application lacks, Romanian system")
            << QVariant(u"de"_s) << u"ro_RO"_s << u"ro"_s;
        // A stored value that is not a single text is ignored, as if nothing were stored.
        QTest::newRow("not a text, Hungarian system")
            << QVariant(QStringList{u"ro"_s, u"en"_s}) << u"hu_HU"_s << u"hu"_s;
    }

    void noticeLanguage() {
        QFETCH(QVariant, stored);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // As the application writes its preference store, read back from the file.
        const QString path = dir.filePath(u"preferences.ini"_s);
        // An invalid variant writes nothing, so the file is never created and the reader sees an
        // empty store.
        if (stored.isValid()) {
            QSettings writer(path, QSettings::IniFormat);
            writer.setValue(u"_tavrix.desktop.user.locale.code"_s, stored);
        }
        // The writer's block has ended, so its destructor has flushed the value to the file before
        // this reader opens it.
        const QSettings preferences(path, QSettings::IniFormat);
        QCOMPARE(NoticeLanguage(preferences, QLocale(system)), expected);
    }
};

QTEST_MAIN(TestHostHelpers)
#include "tst_host_helpers.moc"
