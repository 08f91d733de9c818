/*
 * Table-driven tests for the design-system rules: screen-size classes, button colours, pagination,
 * menu placement, text-length limits, date ranges and theme values. Most rules are free functions
 * or singletons that take plain values and return plain values. That is why each _data table pairs
 * inputs with expected results, and the matching test only calls the function and compares.
 * entriesText turns a pagination list into text, so each expected row reads like the rendered
 * pager. The theme checks read the same Themes::DARK_MODE() and Theme values that QML uses,
 * including the bundled font family.
 */
#include <QFontDatabase>
#include <QTest>

#include "core/design_system/rules/drop_down_utils.h"
#include "core/design_system/rules/kit_layout_rules.h"
#include "core/design_system/rules/modal_types.h"
#include "core/design_system/rules/primary_button_type.h"
#include "core/design_system/rules/screen_type_helper.h"
#include "core/design_system/theme/tavrix_box_decorations.h"
#include "core/design_system/theme/tavrix_styles.h"
#include "core/design_system/theme/theme.h"
#include "core/design_system/theme/themes.h"

using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH need these types registered with the meta-type system before they
// can be used as data columns.
Q_DECLARE_METATYPE(TavrixScreenType)
Q_DECLARE_METATYPE(PrimaryButtonType::Kind)
Q_DECLARE_METATYPE(ScreenRegion)

namespace {
// Turns pagination entries into one line such as "1 … 4 5 6 … 9". Gaps print as "…", and a page
// entry with no number would print as -1.
QString entriesText(const QList<PaginationEntry> &entries) {
    QStringList parts;
    for (const auto &entry : entries)
        parts.append(entry.isGap ? u"…"_s : QString::number(entry.page.value_or(-1)));
    return parts.join(u' ');
}
} // namespace

class TestDesignRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows fix the boundaries: 1024 and above is Desktop, 900 up to just below 1024 is Tablet,
    // and anything narrower, down to 0, is Mobile.
    void screenTypeByWidth_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<TavrixScreenType>("expected");
        QTest::newRow("1024") << 1024.0 << TavrixScreenType::Desktop;
        QTest::newRow("1920") << 1920.0 << TavrixScreenType::Desktop;
        QTest::newRow("1023.9") << 1023.9 << TavrixScreenType::Tablet;
        QTest::newRow("900") << 900.0 << TavrixScreenType::Tablet;
        QTest::newRow("899.9") << 899.9 << TavrixScreenType::Mobile;
        QTest::newRow("0") << 0.0 << TavrixScreenType::Mobile;
    }
    void screenTypeByWidth() {
        QFETCH(qreal, width);
        QFETCH(TavrixScreenType, expected);
        QCOMPARE(ScreenTypeHelper::getScreenType(width), expected);
    }

    void screenTypeText() {
        QCOMPARE(ScreenTypeHelper::toString(TavrixScreenType::Mobile),
                 u"TavrixScreenType.mobile"_s);
        QCOMPARE(ScreenTypeHelper::toString(TavrixScreenType::Desktop),
                 u"TavrixScreenType.desktop"_s);
    }

    // With no tablet builder, Tablet falls back to the desktop builder. In every row exactly one
    // builder runs.
    void screenOrElseCallsOneBuilder_data() {
        QTest::addColumn<TavrixScreenType>("type");
        QTest::addColumn<bool>("withTablet");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tablet without tablet builder")
            << TavrixScreenType::Tablet << false << u"desktop"_s;
        QTest::newRow("tablet with tablet builder")
            << TavrixScreenType::Tablet << true << u"tablet"_s;
        QTest::newRow("mobile") << TavrixScreenType::Mobile << true << u"mobile"_s;
        QTest::newRow("desktop") << TavrixScreenType::Desktop << true << u"desktop"_s;
    }
    void screenOrElseCallsOneBuilder() {
        QFETCH(TavrixScreenType, type);
        QFETCH(bool, withTablet);
        QFETCH(QString, expected);
        QStringList called;
        // Each builder logs its name when called. Comparing `called` with the single expected name
        // proves the other builders were never invoked, not just that the right result came back.
        auto builder = [&called](const QString &name) {
            return std::function<QString(TavrixScreenType)>([&called, name](TavrixScreenType) {
                called.append(name);
                return name;
            });
        };
        const QString result = ScreenTypeHelper::screenOrElse<QString>(
            type, builder(u"mobile"_s), builder(u"desktop"_s),
            withTablet ? builder(u"tablet"_s) : std::function<QString(TavrixScreenType)>());
        QCOMPARE(result, expected);
        QCOMPARE(called, QStringList{expected});
    }

    // Hover lowers the background alpha to 0xE6 (230 of 255, about 90 %). Disabled does not undo
    // it, as the "disabled and hovered" row shows. Pressed and Focused leave the background as in
    // the plain row. Text and overlay depend only on the kind, and the overlay is the text colour
    // at alpha 0x14.
    void primaryButtonColours_data() {
        QTest::addColumn<PrimaryButtonType::Kind>("kind");
        QTest::addColumn<int>("states");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<QRgb>("text");
        QTest::addColumn<QRgb>("overlay");
        QTest::newRow("focus plain")
            << PrimaryButtonType::Kind::Focus << 0 << 0xFF14B8A6u << 0xFFFFFFFFu << 0x14FFFFFFu;
        QTest::newRow("focus hovered")
            << PrimaryButtonType::Kind::Focus << int(PrimaryButtonType::Hovered) << 0xE614B8A6u
            << 0xFFFFFFFFu << 0x14FFFFFFu;
        QTest::newRow("focus pressed")
            << PrimaryButtonType::Kind::Focus << int(PrimaryButtonType::Pressed) << 0xFF14B8A6u
            << 0xFFFFFFFFu << 0x14FFFFFFu;
        QTest::newRow("focus disabled and hovered")
            << PrimaryButtonType::Kind::Focus
            << int(PrimaryButtonType::Disabled | PrimaryButtonType::Hovered) << 0xE614B8A6u
            << 0xFFFFFFFFu << 0x14FFFFFFu;
        QTest::newRow("unfocus plain")
            << PrimaryButtonType::Kind::Unfocus << 0 << 0xFF1F2937u << 0xFFC5C6D0u << 0x14C5C6D0u;
        QTest::newRow("unfocus hovered")
            << PrimaryButtonType::Kind::Unfocus << int(PrimaryButtonType::Hovered) << 0xE61F2937u
            << 0xFFC5C6D0u << 0x14C5C6D0u;
        QTest::newRow("unfocus focused")
            << PrimaryButtonType::Kind::Unfocus << int(PrimaryButtonType::Focused) << 0xFF1F2937u
            << 0xFFC5C6D0u << 0x14C5C6D0u;
    }
    void primaryButtonColours() {
        QFETCH(PrimaryButtonType::Kind, kind);
        QFETCH(int, states);
        QFETCH(QRgb, background);
        QFETCH(QRgb, text);
        QFETCH(QRgb, overlay);
        QCOMPARE(PrimaryButtonType::backgroundColor(kind, PrimaryButtonType::States(states)).rgba(),
                 background);
        QCOMPARE(PrimaryButtonType::textColor(kind).rgba(), text);
        QCOMPARE(PrimaryButtonType::overlayColor(kind).rgba(), overlay);
    }

    void enumerationTexts() {
        QCOMPARE(PrimaryButtonType::toString(PrimaryButtonType::Kind::Unfocus),
                 u"PrimaryButtonType.unfocus"_s);
        QCOMPARE(ModalTypes::toString(ModalTypes::Kind::Warning), u"ModalTypes.warning"_s);
        QCOMPARE(ModalTypes::modalIcon(ModalTypes::Kind::Info).asset, u"info.svg"_s);
        QCOMPARE(ModalTypes::modalIcon(ModalTypes::Kind::Info).width, 20.0);
        QCOMPARE(ModalTypes::modalIcon(ModalTypes::Kind::Warning).asset, u"attention.svg"_s);
    }

    // Up to seven pages are all listed. From eight pages on, there are three layouts. A current
    // page within the first four shows 1–5, a gap and the last page. A current page at total − 3
    // or later shows 1, a gap and the last five. Any other page shows 1, a gap, its neighbours, a
    // gap and the last page. For example, 9 at 5: 5 > 4 and 5 < 6, so "1 … 4 5 6 … 9". A current
    // page past the end is not clamped; it only lands in the last layout.
    void paginationEntries_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no pages") << 1 << 0 << u""_s;
        QTest::newRow("one page") << 1 << 1 << u"1"_s;
        QTest::newRow("seven pages") << 4 << 7 << u"1 2 3 4 5 6 7"_s;
        QTest::newRow("seven pages, last") << 7 << 7 << u"1 2 3 4 5 6 7"_s;
        QTest::newRow("8 at 1") << 1 << 8 << u"1 2 3 4 5 … 8"_s;
        QTest::newRow("8 at 4") << 4 << 8 << u"1 2 3 4 5 … 8"_s;
        QTest::newRow("8 at 5") << 5 << 8 << u"1 … 4 5 6 7 8"_s;
        QTest::newRow("8 at 8") << 8 << 8 << u"1 … 4 5 6 7 8"_s;
        QTest::newRow("9 at 5") << 5 << 9 << u"1 … 4 5 6 … 9"_s;
        QTest::newRow("20 at 10") << 10 << 20 << u"1 … 9 10 11 … 20"_s;
        QTest::newRow("20 at 17") << 17 << 20 << u"1 … 16 17 18 19 20"_s;
        QTest::newRow("past the end is not corrected") << 25 << 20 << u"1 … 16 17 18 19 20"_s;
    }
    void paginationEntries() {
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(QString, expected);
        QCOMPARE(entriesText(buildPaginationEntries(current, total)), expected);
    }

    void screenRegion_data() {
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // Window 1000 × 800: quarters at 250 / 750 and 200 / 600.
        QTest::newRow("middle") << QPointF(500, 400) << 0 << 0;
        // A centre exactly on a quarter line already belongs to the outer region: 250 gives −1 and
        // 750 gives +1, while 251 and 749.9 stay 0.
        QTest::newRow("on the left quarter line") << QPointF(250, 400) << -1 << 0;
        QTest::newRow("just right of the left line") << QPointF(251, 400) << 0 << 0;
        QTest::newRow("on the right quarter line") << QPointF(750, 600) << 1 << 1;
        QTest::newRow("just short of the lines") << QPointF(749.9, 599.9) << 0 << 0;
        QTest::newRow("lower right") << QPointF(950, 780) << 1 << 1;
        // Points outside the window are not rejected; they fall in the outer regions, +1 to the
        // right and −1 above.
        QTest::newRow("outside the window") << QPointF(5000, -300) << 1 << -1;
    }
    void screenRegion() {
        QFETCH(QPointF, centre);
        QFETCH(int, x);
        QFETCH(int, y);
        QCOMPARE(computeScreenRegion(centre, QSizeF(1000, 800)), (ScreenRegion{x, y}));
    }

    void menuPlacement_data() {
        QTest::addColumn<ScreenRegion>("region");
        QTest::addColumn<QPointF>("expected");
        // Button at (400, 300) of 42 × 42, menu 120 × 80.
        QTest::newRow("middle: rightward and downward")
            << ScreenRegion{0, 0} << QPointF(400, 300 + 42 + 8);
        QTest::newRow("lower right: leftward and upward")
            << ScreenRegion{1, 1} << QPointF(400 + 42 - 120, 300 - 8 - 80);
        QTest::newRow("top left: rightward and downward")
            << ScreenRegion{-1, -1} << QPointF(400, 350);
        QTest::newRow("right middle: leftward and downward")
            << ScreenRegion{1, 0} << QPointF(322, 350);
    }
    void menuPlacement() {
        QFETCH(ScreenRegion, region);
        QFETCH(QPointF, expected);
        QCOMPARE(optionsMenuPosition(QRectF(400, 300, 42, 42), QSizeF(120, 80), region), expected);
    }

    void avatarInitial_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"anna"_s << u"A"_s;
        // Leading blanks are skipped and the first letter is upper-cased, accents included. A
        // letter with a combining accent keeps the mark with it, so the initial is a whole
        // character.
        QTest::newRow("blanks then accented") << u"   émile"_s << u"É"_s;
        QTest::newRow("decomposed accent stays whole") << u"e\u0301va"_s << u"E\u0301"_s;
        // A name that is empty or all blanks gives "?" instead of an empty initial.
        QTest::newRow("empty") << u""_s << u"?"_s;
        QTest::newRow("blanks only") << u"   "_s << u"?"_s;
    }
    void avatarInitial() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(::avatarInitial(name), expected);
    }

    // The rows fit 264-pixel cards with 16-pixel gaps, each added column needing 280 pixels: (780
    // + 16) / 280 = 2.84, rounded down to 2. Results never go below one column, even for zero or
    // negative widths.
    void cardGridColumns_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("780: 2.84") << qreal(780) << 2;
        QTest::newRow("824: 3") << qreal(824) << 3;
        QTest::newRow("264: exactly one") << qreal(264) << 1;
        QTest::newRow("544: exactly two") << qreal(544) << 2;
        QTest::newRow("543: just under two") << qreal(543) << 1;
        QTest::newRow("narrower than a card") << qreal(100) << 1;
        QTest::newRow("nothing") << qreal(0) << 1;
        QTest::newRow("negative") << qreal(-50) << 1;
    }
    void cardGridColumns() {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(::cardGridColumns(width), columns);
    }

    void characterCount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("empty") << QString() << qsizetype(0);
        QTest::newRow("letters") << u"abc"_s << qsizetype(3);
        // Counting is by code point, so an emoji stored as two UTF-16 units counts once. An
        // unpaired surrogate still counts as one.
        QTest::newRow("an emoji is one") << u"a\U0001F4AAb"_s << qsizetype(3);
        QTest::newRow("a lone surrogate is one") << QString(QChar(0xD83D)) << qsizetype(1);
    }
    void characterCount() {
        QFETCH(QString, text);
        QFETCH(qsizetype, count);
        QCOMPARE(::characterCount(text), count);
    }

    // An edit beyond the limit loses what it put in, just before the cursor; removing the cuts
    // in their order gives the same text, as a field does.
    void fitToCharacters_data() {
        // e is one code point stored as two UTF-16 units, so the cursor values in the emoji rows
        // are unit offsets, such as 6 after three emoji.
        const QString e = u"\U0001F4AA"_s;
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("cursor");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QString>("fitted");
        QTest::addColumn<qsizetype>("fittedCursor");
        QTest::newRow("within") << u"abc"_s << qsizetype(3) << qsizetype(3) << u"abc"_s
                                << qsizetype(3);
        QTest::newRow("typed at the end")
            << u"abcd"_s << qsizetype(4) << qsizetype(3) << u"abc"_s << qsizetype(3);
        // With "abXc" and the cursor at 3, the X just before the cursor goes and the cursor moves
        // back to 2.
        QTest::newRow("typed in the middle")
            << u"abXc"_s << qsizetype(3) << qsizetype(3) << u"abc"_s << qsizetype(2);
        QTest::newRow("emoji pasted at the end")
            << (e + e + e) << qsizetype(6) << qsizetype(2) << (e + e) << qsizetype(4);
        QTest::newRow("emoji counted, not units")
            << (e + e) << qsizetype(4) << qsizetype(2) << (e + e) << qsizetype(4);
        // With the cursor at 1, the "a" before the cursor is cut first. The text is still over the
        // limit, so "ef" at the end is cut as well, leaving "bcd" with the cursor at 0.
        QTest::newRow("paste with the cursor before it")
            << u"abcdef"_s << qsizetype(1) << qsizetype(3) << u"bcd"_s << qsizetype(0);
        // A limit of 0 means no limit, so the text and the cursor come back unchanged.
        QTest::newRow("no limit") << u"abcdef"_s << qsizetype(6) << qsizetype(0) << u"abcdef"_s
                                  << qsizetype(6);
    }
    void fitToCharacters() {
        QFETCH(QString, text);
        QFETCH(qsizetype, cursor);
        QFETCH(qsizetype, limit);
        QFETCH(QString, fitted);
        QFETCH(qsizetype, fittedCursor);
        const FittedText fit = ::fitToCharacters(text, cursor, limit);
        QCOMPARE(fit.text, fitted);
        QCOMPARE(fit.cursor, fittedCursor);
        QString cut = text;
        // Each cut's positions refer to the text left after the earlier cuts, so they must be
        // removed in the order given.
        for (const auto &[start, end] : fit.cuts)
            cut.remove(start, end - start);
        QCOMPARE(cut, fitted);
    }

    void monthSwapperPosition_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("expected");
        // The result is the index of current in keys. A key that is absent, or a list that is
        // empty, gives 0.
        QTest::newRow("middle") << QStringList{u"3_2025"_s, u"2_2025"_s, u"1_2025"_s} << u"2_2025"_s
                                << 1;
        QTest::newRow("absent counts as first")
            << QStringList{u"3_2025"_s, u"2_2025"_s} << u"9_2024"_s << 0;
        QTest::newRow("empty list") << QStringList{} << u"1_2025"_s << 0;
    }
    void monthSwapperPosition() {
        QFETCH(QStringList, keys);
        QFETCH(QString, current);
        QFETCH(int, expected);
        QCOMPARE(::monthSwapperPosition(keys, current), expected);
    }

    void dayRange_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QDate>("tap");
        QTest::addColumn<QDate>("newStart");
        QTest::addColumn<QDate>("newEnd");
        const QDate d10(2025, 3, 10), d12(2025, 3, 12), d15(2025, 3, 15);
        // An invalid QDate stands for an unset start or end.
        QTest::newRow("first tap starts") << QDate() << QDate() << d10 << d10 << QDate();
        // A tap after an open start closes the range. A tap on or before the start, or any tap
        // after a finished range, starts a new open range at the tapped day.
        QTest::newRow("later tap ends") << d10 << QDate() << d15 << d10 << d15;
        QTest::newRow("tap on the start starts there") << d10 << QDate() << d10 << d10 << QDate();
        QTest::newRow("tap on the end of a finished range starts there")
            << d10 << d12 << d12 << d12 << QDate();
        QTest::newRow("earlier tap moves the start") << d12 << QDate() << d10 << d10 << QDate();
        QTest::newRow("tap after a finished range restarts") << d10 << d12 << d15 << d15 << QDate();
    }
    void dayRange() {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QDate, tap);
        QFETCH(QDate, newStart);
        QFETCH(QDate, newEnd);
        QCOMPARE(nextDayRange({start, end}, tap), (DayRange{newStart, newEnd}));
    }

    void dayBounds() {
        const QDate first(2025, 1, 1), last(2025, 1, 31);
        // Both bounds are inclusive.
        QVERIFY(isDayWithin(first, first, last));
        QVERIFY(isDayWithin(last, first, last));
        QVERIFY(!isDayWithin(first.addDays(-1), first, last));
        QVERIFY(!isDayWithin(last.addDays(1), first, last));
        // An invalid lower bound means no lower limit, so any earlier date passes.
        QVERIFY(isDayWithin(QDate(1990, 5, 5), QDate(), last));
        // An invalid day is never within, even with valid bounds.
        QVERIFY(!isDayWithin(QDate(), first, last));
    }

    void boxDecorations() {
        const auto &boxes = TavrixBoxDecorations::instance();
        // With no colour given, the standard decoration uses 0xFF273244 and a 12-pixel radius. A
        // colour passed in changes only the fill, and the alpha is kept.
        const BoxDecoration standard = boxes.standardBoxDecoration();
        QCOMPARE(standard.color.rgba(), 0xFF273244u);
        QCOMPARE(standard.radius, 12.0);
        QCOMPARE(standard.borderWidth, 0.0);
        const BoxDecoration tile = boxes.standardBoxDecoration(QColor::fromRgba(0x801B1B21));
        QCOMPARE(tile.color.rgba(), 0x801B1B21u);
        QCOMPARE(tile.radius, 12.0);

        // When selected, the decoration ignores the colour passed in. It gets a transparent fill,
        // a fixed gradient and a 2-pixel border. When not selected, it uses that colour.
        const BoxDecoration selected = boxes.secondaryBoxDecoration(QColor(Qt::red), true);
        QVERIFY(selected.hasGradient);
        QCOMPARE(selected.color, QColor(Qt::transparent));
        QCOMPARE(selected.gradientStart.rgba(), 0x4D009689u);
        QCOMPARE(selected.gradientEnd.rgba(), 0x4D007A55u);
        QCOMPARE(selected.borderColor.rgba(), 0x4D00BBA7u);
        QCOMPARE(selected.borderWidth, 2.0);
        QCOMPARE(selected.radius, 16.0);
        const BoxDecoration plain = boxes.secondaryBoxDecoration(QColor(Qt::red), false);
        QVERIFY(!plain.hasGradient);
        QCOMPARE(plain.color, QColor(Qt::red));
        QCOMPARE(plain.borderColor.rgba(), 0x33EEEEEEu);
        QCOMPARE(plain.radius, 16.0);
    }

    void textFieldDecoration_data() {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<QRgb>("border");
        QTest::newRow("enabled") << false << false << 0x33EEEEEEu;
        QTest::newRow("focused") << true << false << 0xFF529DFFu;
        QTest::newRow("error") << false << true << 0xFFD12026u;
        // An error outranks focus, so the error border shows even in a focused field. Radius and
        // width stay 14 and 2 in every state.
        QTest::newRow("error while focused") << true << true << 0xFFD12026u;
    }
    void textFieldDecoration() {
        QFETCH(bool, focused);
        QFETCH(bool, hasError);
        QFETCH(QRgb, border);
        const auto decoration =
            TavrixStyles::instance().textFieldStandardDecoration(u"Name"_s, u"hint"_s);
        const OutlineInputBorder outline = decoration.border(focused, hasError);
        QCOMPARE(outline.color.rgba(), border);
        QCOMPARE(outline.radius, 14.0);
        QCOMPARE(outline.width, 2.0);
    }

    void textFieldLabelAndStyles() {
        const auto &styles = TavrixStyles::instance();
        const auto withLabel = styles.textFieldStandardDecoration(u"E-mail"_s, u""_s);
        // hasLabel follows whether the label text is empty; the hint plays no part.
        QVERIFY(withLabel.hasLabel);
        QCOMPARE(withLabel.labelIndent, 10.0);
        QCOMPARE(withLabel.labelStyle.font.pixelSize(), 16);
        QCOMPARE(withLabel.labelStyle.font.weight(), QFont::Light);
        QVERIFY(!styles.textFieldStandardDecoration(u""_s, u"hint"_s).hasLabel);
        QCOMPARE(withLabel.hintStyle.color.rgba(), 0xFF7A869Au);
        QCOMPARE(withLabel.errorStyle.color.rgba(), 0xFFD12026u);
        QCOMPARE(withLabel.errorStyle.font.pixelSize(), 14);
        QCOMPARE(withLabel.focusColor.rgba(), 0xFF273244u);
        // createStyle() with no arguments gives the 12-pixel normal-weight white text shown here.
        const TextStyle menu = AppFontStyles::createStyle();
        QCOMPARE(menu.font.pixelSize(), 12);
        QCOMPARE(menu.font.weight(), QFont::Normal);
        QCOMPARE(menu.color.rgba(), 0xFFFFFFFFu);
    }

    void themeTextStyles_data() {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("display large") << int(TextRole::DisplayLarge) << 24 << 700 << 0xFFFFFFFFu;
        QTest::newRow("display medium") << int(TextRole::DisplayMedium) << 16 << 400 << 0xFFFFFFFFu;
        QTest::newRow("headline large") << int(TextRole::HeadlineLarge) << 22 << 700 << 0xFFFFFFFFu;
        QTest::newRow("headline medium")
            << int(TextRole::HeadlineMedium) << 20 << 700 << 0xFFFFFFFFu;
        QTest::newRow("title medium") << int(TextRole::TitleMedium) << 20 << 400 << 0xFFFFFFFFu;
        QTest::newRow("title small") << int(TextRole::TitleSmall) << 14 << 400 << 0xFFFFFFFFu;
        QTest::newRow("body large") << int(TextRole::BodyLarge) << 22 << 500 << 0xFFFFFFFFu;
        QTest::newRow("body medium") << int(TextRole::BodyMedium) << 18 << 500 << 0xFFFFFFFFu;
        QTest::newRow("body small") << int(TextRole::BodySmall) << 12 << 400 << 0xFFC5C6D0u;
    }
    void themeTextStyles() {
        QFETCH(int, role);
        QFETCH(int, size);
        QFETCH(int, weight);
        QFETCH(QRgb, color);
        // Every role must use the theme's own font family, so a role cannot fall back to a system
        // font.
        const TextStyle style = Themes::DARK_MODE().textStyle(static_cast<TextRole>(role));
        QCOMPARE(style.font.pixelSize(), size);
        QCOMPARE(int(style.font.weight()), weight);
        QCOMPARE(style.color.rgba(), color);
        QCOMPARE(style.font.family(), Themes::DARK_MODE().fontFamily);
    }

    // The strong roles, as QML reads them from the theme: the role's size and family, in bold.
    void themeStrongTextRoles_data() {
        QTest::addColumn<QByteArray>("strong");
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("display medium") << "displayMediumStrong"_ba
                                        << "displayMedium"_ba;
        QTest::newRow("title medium") << "titleMediumStrong"_ba
                                      << "titleMedium"_ba;
        QTest::newRow("title small") << "titleSmallStrong"_ba
                                     << "titleSmall"_ba;
        QTest::newRow("body large") << "bodyLargeStrong"_ba
                                    << "bodyLarge"_ba;
        QTest::newRow("body medium") << "bodyMediumStrong"_ba
                                     << "bodyMedium"_ba;
        QTest::newRow("body small") << "bodySmallStrong"_ba
                                    << "bodySmall"_ba;
    }
    void themeStrongTextRoles() {
        QFETCH(QByteArray, strong);
        QFETCH(QByteArray, plain);
        // The properties are looked up by name through the meta-object, as QML would read them. A
        // misspelled name or a property that is not a QFont fails the canConvert check.
        const Theme theme;
        const QVariant strongValue = theme.property(strong.constData());
        const QVariant plainValue = theme.property(plain.constData());
        QVERIFY(strongValue.canConvert<QFont>());
        QVERIFY(plainValue.canConvert<QFont>());
        const auto strongFont = strongValue.value<QFont>();
        const auto plainFont = plainValue.value<QFont>();
        QCOMPARE(strongFont.pixelSize(), plainFont.pixelSize());
        QCOMPARE(strongFont.family(), plainFont.family());
        QCOMPARE(strongFont.weight(), QFont::Bold);
        // Besides being bold, the strong role must differ from the plain one. A plain role that is
        // already bold would make the pair meaningless.
        QVERIFY(plainFont.weight() < QFont::Bold);
    }

    void subscriptionPeriods() {
        const QHash<QString, QString> english{{u"day_text"_s, u"day"_s},
                                              {u"weeks_text"_s, u"weeks"_s},
                                              {u"months_text"_s, u"months"_s}};
        QString language = u"en"_s;
        // The translator gets a const char* id and returns a label, and the language is read on
        // each call. The labels below pair a count with the translated unit, so 30 days shows as
        // "4 weeks".
        DropDownUtils utils([&](const char *id) {
            const QString key = QString::fromLatin1(id);
            if (language == u"hu"_s)
                return key == u"day_text"_s ? u"nap"_s
                                            : (key == u"weeks_text"_s ? u"hét"_s : u"hónap"_s);
            return english.value(key);
        });
        const auto items = utils.subscriptionTypesDropDownConstants();
        QList<qint64> values;
        for (const auto &item : items)
            values.append(item.value);
        QCOMPARE(values, (QList<qint64>{1, 14, 30, 60, 90, 120, 180, 365}));
        QCOMPARE(utils.subscriptionTypeLabels(),
                 (QStringList{u"1 day"_s, u"2 weeks"_s, u"4 weeks"_s, u"2 months"_s, u"3 months"_s,
                              u"4 months"_s, u"6 months"_s, u"12 months"_s}));
        QCOMPARE(utils.getTextEntry(30), u"4 weeks"_s);
        QCOMPARE(utils.getTextEntry(365), u"12 months"_s);
        // Only the listed day counts have a label. 28 and 0 give an empty string even though 28
        // days is four weeks.
        QCOMPARE(utils.getTextEntry(28), QString());
        QCOMPARE(utils.getTextEntry(0), QString());
        // daysOf goes the other way, from the label text back to the day count.
        QCOMPARE(utils.daysOf(u"2 months"_s), 60);

        // Read after a change of language, the labels follow it; the values stay.
        language = u"hu"_s;
        // Labels are rebuilt from the translator on every call, so switching the captured language
        // changes the text while the day values stay the same.
        QCOMPARE(utils.getTextEntry(30), u"4 hét"_s);
        QCOMPARE(utils.subscriptionTypesDropDownConstants().last().entryName, u"12 hónap"_s);
        QCOMPARE(utils.subscriptionTypesDropDownConstants().last().value, 365);
    }

    void themeLoadsTheBundledFont() {
        const auto &theme = Themes::DARK_MODE();
        QCOMPARE(theme.fontFamily, u"Red Hat Display"_s);
        // The family must be registered with QFontDatabase, so the bundled font really was loaded
        // and is not just named.
        QVERIFY(QFontDatabase::families().contains(theme.fontFamily));
        QCOMPARE(theme.pageBackground.rgba(), 0xFF1B1B21u);
        QCOMPARE(theme.secondary.rgba(), 0xFF3B3B41u);
        QCOMPARE(theme.error.rgba(), 0xFFD12026u);
        QCOMPARE(theme.dividerColor.rgba(), 0xFFC5C6D0u);
        QCOMPARE(theme.checkBoxRadius, 3.0);
        // The date-picker style defaults to 16 pixels at weight 700. Passed arguments override the
        // size, as the 18-pixel call shows.
        const TextStyle picker = Themes::_datePickerTextStyle();
        QCOMPARE(picker.font.pixelSize(), 16);
        QCOMPARE(int(picker.font.weight()), 700);
        QCOMPARE(Themes::_datePickerTextStyle(18, 400).font.pixelSize(), 18);
    }
};

QTEST_MAIN(TestDesignRules)
#include "tst_design_rules.moc"
