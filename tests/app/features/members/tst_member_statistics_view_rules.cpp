// The statistics views' rules: the insight sentence's spans and words, the chart slices as
// shown, and the page's layout by the room it has.

#include <QTest>

#include "features/members/presentation/member_chart_slice.h"
#include "features/members/presentation/members_layout.h"
#include "features/members/presentation/statistics_insight.h"

using namespace Qt::StringLiterals;

using Spans = QList<InsightSpan>;

// Data-driven tests that call the statistics views' free functions and static layout rules
// directly, with no widgets, so each row checks one input against its exact expected output.
class TestMemberStatisticsViewRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is a template and the spans it should give when $percentage is filled with "90.0"
    // and $subscriptionTitle with "Gold"; the flag is true only on a span that came from a token.
    void insightTemplate_data() {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<Spans>("spans");

        const QString english =
            u"It seems that the $subscriptionTitle subscription is the best-selling one during "
            "this period, accounting for $percentage of the total active members."_s;
        QTest::newRow("English") << english
                                 << Spans{{u"It seems that the "_s, false},
                                          {u"Gold"_s, true},
                                          {u" subscription is the best-selling one during this "
                                           "period, accounting for "_s,
                                           false},
                                          {u"90.0%"_s, true},
                                          {u" of the total active members."_s, false}};
        // Text without any token comes back whole as one unflagged span.
        QTest::newRow("no tokens") << u"Plain text."_s << Spans{{u"Plain text."_s, false}};
        // A token at the very end leaves no empty span after it.
        QTest::newRow("ends with a token")
            << u"Leading: $percentage"_s << Spans{{u"Leading: "_s, false}, {u"90.0%"_s, true}};
        // Two tokens with nothing between them give two flagged spans and no empty one in the
        // middle.
        QTest::newRow("tokens side by side")
            << u"$subscriptionTitle$percentage"_s << Spans{{u"Gold"_s, true}, {u"90.0%"_s, true}};
        // Token names match with their letter case, so "$Percentage" is left as literal, unflagged
        // text.
        QTest::newRow("letter case counts") << u"$Percentage"_s << Spans{{u"$Percentage"_s, false}};
        // An empty template gives no spans at all, not one empty span.
        QTest::newRow("empty") << QString() << Spans{};
    }

    void insightTemplate() {
        QFETCH(QString, templateText);
        QFETCH(Spans, spans);
        // The percentage is passed as "90.0" and the rows expect "90.0%", so the tokenizer adds
        // the percent sign to the filled-in value.
        QCOMPARE(tokenizeInsightTemplate(u"90.0"_s, u"Gold"_s, templateText), spans);
    }

    // What is filled in is not read as a token again.
    void filledInValuesAreNotScanned() {
        // The title "$percentage plan" is inserted as it is; had it been scanned again, its
        // "$percentage" would have become "5.0%".
        QCOMPARE(tokenizeInsightTemplate(u"5.0"_s, u"$percentage plan"_s, u"$subscriptionTitle"_s),
                 (Spans{{u"$percentage plan"_s, true}}));
    }

    void insightWords() {
        // Each span is split after its spaces, each word keeping its trailing space and its span's
        // flag: "Gold Plus" gives "Gold " and "Plus ", both flagged, while the last word "9.5%"
        // has no space to keep.
        const Spans words = ::insightWords({{u"It is "_s, false},
                                            {u"Gold Plus"_s, true},
                                            {u" with "_s, false},
                                            {u"9.5%"_s, true}});
        QCOMPARE(words, (Spans{{u"It "_s, false},
                               {u"is "_s, false},
                               {u"Gold "_s, true},
                               {u"Plus "_s, true},
                               {u"with "_s, false},
                               {u"9.5%"_s, true}}));
        // No spans in gives no words out.
        QCOMPARE(::insightWords({}), Spans{});
    }

    // The colour text is read as a 0x-prefixed ARGB number with the prefix in either case, and the
    // alpha byte is kept as given (0x80 stays half transparent); a text without the prefix, one
    // that is not hex, or an empty one gives an invalid QColor.
    void sliceColour_data() {
        QTest::addColumn<QString>("colorHex");
        QTest::addColumn<QColor>("color");

        QTest::newRow("upper-case prefix") << u"0XFF8FD3C7"_s << QColor::fromRgba(0xFF8FD3C7);
        QTest::newRow("lower-case prefix") << u"0xff7cc9e8"_s << QColor::fromRgba(0xFF7CC9E8);
        QTest::newRow("alpha kept") << u"0X808FD3C7"_s << QColor::fromRgba(0x808FD3C7);
        QTest::newRow("no prefix") << u"FF8FD3C7"_s << QColor();
        QTest::newRow("not a number") << u"0XZZ"_s << QColor();
        QTest::newRow("empty") << QString() << QColor();
    }

    void sliceColour() {
        QFETCH(QString, colorHex);
        QFETCH(QColor, color);
        // The slice carries the title and count over as they are and shows the percentage with one
        // decimal: 2/3 × 100 = 66.666… is shown as "66.7".
        PieChartStatisticsModel statistics;
        statistics.title = u"Gold"_s;
        statistics.numberOfAppearances = 3;
        statistics.percentage = 2.0 / 3.0 * 100;
        statistics.colorHex = colorHex;
        const MemberChartSlice slice = MemberChartSlice::of(statistics);
        QCOMPARE(slice.color, color);
        QCOMPARE(slice.title, u"Gold"_s);
        QCOMPARE(slice.count, 3);
        QCOMPARE(slice.percentageText, u"66.7"_s);
    }

    void percentageWithOneDecimal_data() {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 90.0 << u"90.0"_s;
        QTest::newRow("a third") << 100.0 / 3 << u"33.3"_s;
        // 12.25 is exactly representable, so "12.3" shows that a half rounds up rather than to
        // even.
        QTest::newRow("a half up") << 12.25 << u"12.3"_s;
        QTest::newRow("all") << 100.0 << u"100.0"_s;
    }

    void percentageWithOneDecimal() {
        QFETCH(double, percentage);
        QFETCH(QString, text);
        PieChartStatisticsModel statistics;
        statistics.percentage = percentage;
        QCOMPARE(MemberChartSlice::of(statistics).percentageText, text);
    }

    // The statistics sit side by side from a width of 1280 up and stack below it. The summary
    // takes 32% of the width and the dashboard panel the rest less the 20 gap: 1280 gives 409.6
    // and 850.4. At 2400, 32% would be 768, but the summary stops at 500 and the dashboard at 900.
    void layout_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("isSideBySide");
        QTest::addColumn<qreal>("summaryWidth");
        QTest::addColumn<qreal>("dashboardWidth");

        QTest::newRow("1279 stacks") << 1279.0 << false << 0.32 * 1279 << 1279 - 0.32 * 1279 - 20;
        QTest::newRow("1280 side by side")
            << 1280.0 << true << 0.32 * 1280 << 1280 - 0.32 * 1280 - 20;
        QTest::newRow("wide: both at most") << 2400.0 << true << 500.0 << 900.0;
    }

    void layout() {
        QFETCH(qreal, width);
        QFETCH(bool, isSideBySide);
        QFETCH(qreal, summaryWidth);
        QFETCH(qreal, dashboardWidth);
        QCOMPARE(MembersLayout::isStatisticsSideBySide(width), isSideBySide);
        QCOMPARE(MembersLayout::summaryWidth(width), summaryWidth);
        QCOMPARE(MembersLayout::dashboardPanelWidth(width, 20), dashboardWidth);
    }

    // The selected member's page takes what the list and the preview leave, within 320 and 600.
    void detailWidth_data() {
        QTest::addColumn<qreal>("available");
        QTest::addColumn<qreal>("width");
        // The member's page gets what is left after two side panels of 450 and two gaps of 20,
        // that is available − 940: 1800 leaves 860, capped at 600; 1540 leaves exactly 600; 1440
        // leaves 500; 1300 leaves 360; 1232 leaves 292, raised to 320.
        QTest::newRow("wide window") << 1800.0 << 600.0;
        QTest::newRow("just room") << 1540.0 << 600.0;
        QTest::newRow("shrinks") << 1440.0 << 500.0;
        QTest::newRow("shrinks further") << 1300.0 << 360.0;
        QTest::newRow("too little left") << 1232.0 << 320.0;
        QTest::newRow("nothing left") << 0.0 << 320.0;
    }

    void detailWidth() {
        QFETCH(qreal, available);
        QFETCH(qreal, width);
        QCOMPARE(MembersLayout::detailWidth(available, 450, 20), width);
    }

    // The list and the preview keep 450 while the member's page fits beside them at 420; in a
    // narrower window they share what it leaves, down to 300, and then the member's page
    // shrinks, down to 320: all three fit the width of the dashboard's narrowest window.
    void sidePanelWidth_data() {
        QTest::addColumn<qreal>("available");
        QTest::addColumn<qreal>("side");
        QTest::addColumn<qreal>("detail");
        // At 1232 the page keeps 420 and the side panels split (1232 − 420 − 40) / 2 = 386. At
        // 1052 that split would be 296, so the side panels hold at 300 and the page gets 1052 −
        // 600 − 40 = 412. At 976 the page gets 336, and at 900 its 260 is raised to 320.
        QTest::newRow("wide window") << 1800.0 << 450.0 << 600.0;
        QTest::newRow("just room at 420") << 1360.0 << 450.0 << 420.0;
        QTest::newRow("1280 window") << 1232.0 << 386.0 << 420.0;
        QTest::newRow("side panels at their least") << 1060.0 << 300.0 << 420.0;
        QTest::newRow("1100 window: the page shrinks") << 1052.0 << 300.0 << 412.0;
        QTest::newRow("1024 window, the narrowest") << 976.0 << 300.0 << 336.0;
        QTest::newRow("narrower still: at the least") << 900.0 << 300.0 << 320.0;
    }

    void sidePanelWidth() {
        QFETCH(qreal, available);
        QFETCH(qreal, side);
        QFETCH(qreal, detail);
        QCOMPARE(MembersLayout::sidePanelWidth(available, 450, 20), side);
        QCOMPARE(MembersLayout::detailWidth(available, side, 20), detail);
        // 2 × 300 + 2 × 20 + 320 = 960 is the narrowest width at which all three can be at their
        // least and still fit; below it, as in the 900 row, the total is allowed to run past the
        // width.
        if (available >= 2 * 300 + 2 * 20 + 320)
            QVERIFY(2 * side + 2 * 20 + detail <= available);
    }

    void heightsAndCards() {
        // 600 loses 40, but 320 would drop to 280 and is held at 300; the shimmer loses 90 from
        // 600, while 350 would drop to 260 and is held at 300 too.
        QCOMPARE(MembersLayout::contentPanelHeight(600), 560.0);
        QCOMPARE(MembersLayout::contentPanelHeight(320), 300.0);
        QCOMPARE(MembersLayout::shimmerPanelHeight(600), 510.0);
        QCOMPARE(MembersLayout::shimmerPanelHeight(350), 300.0);
        QCOMPARE(MembersLayout::stackedDashboardHeight(1000), 720.0);
        QCOMPARE(MembersLayout::stackedDashboardHeight(600), 500.0);
        // Four cards share 1000 with three gaps of 16; two cards stop at 400.
        QCOMPARE(MembersLayout::cardWidth(1000, 4, 16), (1000.0 - 48) / 4);
        // Two cards would each get (1000 − 16) / 2 = 492, which is capped at 400.
        QCOMPARE(MembersLayout::cardWidth(1000, 2, 16), 400.0);
        // With no cards the width is 0 rather than a division by zero.
        QCOMPARE(MembersLayout::cardWidth(1000, 0, 16), 0.0);
    }
};

// Runs the tests under a plain core application, with no GUI application object.
QTEST_GUILESS_MAIN(TestMemberStatisticsViewRules)
#include "tst_member_statistics_view_rules.moc"
