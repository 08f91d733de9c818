/*
 * Checks the sales page's derived figures and layout numbers as data-driven tables. These cover
 * paging over ten-per-page lists, the preview lines of a sale, and pie sections with their minimum
 * values and hidden titles. They also cover merged top sellers, rounded shares, panel widths and
 * the styled leading sentence. The helpers build pie entries and sales with controlled counts, so
 * each expected value can be traced by hand. Nothing here needs a window: the styled sentence is
 * checked by reading its HTML back through a QTextDocument.
 */
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "core/common_algorithms/number_formats.h"
#include "features/sales/domain/sales_insights.h"
#include "features/sales/domain/sales_rules.h"
#include "features/sales/presentation/sales_page_rules.h"

using namespace Qt::StringLiterals;

namespace {

// Names entries Plan 0, Plan 1, and so on, with the given counts. Entry i is coloured with palette
// colour i mod 8, the same index pieSections is checked against below.
QList<SubscriptionPieEntry> pie(const QList<int> &appearances) {
    QList<SubscriptionPieEntry> entries;
    for (qsizetype i = 0; i < appearances.size(); ++i)
        entries.append({u"Plan %1"_s.arg(i), appearances[i], sales_rules::piePalette().at(i % 8)});
    return entries;
}

// A sale by a fixed admin id whose items are the given name and quantity pairs. With no pairs, the
// preview falls back to that id.
ProductSale saleOf(const QList<std::pair<QString, qint64>> &lines) {
    ProductSale sale;
    sale.soldByAdminId = u"admin-7"_s;
    for (const auto &[name, quantity] : lines) {
        ProductSaleItem item;
        item.name = name;
        item.quantity = quantity;
        sale.items.append(item);
    }
    return sale;
}

// Keeps the entries' order, so a comparison also checks the ranking.
QStringList namesOf(const QList<TopSellingEntry> &entries) {
    QStringList names;
    for (const auto &entry : entries)
        names.append(entry.name);
    return names;
}

} // namespace

/// The sales page's figures and layout as tables: paging, the preview lines of a sale, the
/// sections of a pie and their titles, the top sellers, shares and the panels' widths.
class TestSalesInsights : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paging_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Columns are the count, the stored page, the page count, the shown page and the half-open
        // index range on it. Ten sales fill a page, and the page count never drops below one, even
        // for zero sales.
        QTest::newRow("empty: one page, nothing on it") << 0 << 1 << 1 << 1 << 0 << 0;
        QTest::newRow("ten: one page") << 10 << 1 << 1 << 1 << 0 << 10;
        QTest::newRow("eleven: the second page holds one") << 11 << 2 << 2 << 2 << 10 << 11;
        // Twelve sales make two pages, so a stored page 3 is pulled back to 2, which covers
        // indices 10 to 12.
        QTest::newRow("page 3 stored, twelve left: page 2") << 12 << 3 << 2 << 2 << 10 << 12;
        QTest::newRow("page 3 stored, thirty: page 3") << 30 << 3 << 3 << 3 << 20 << 30;
        // A stored page below one is raised to page 1.
        QTest::newRow("page 0 asked: page 1") << 5 << 0 << 1 << 1 << 0 << 5;
    }

    void paging() {
        QFETCH(int, count);
        QFETCH(int, stored);
        QFETCH(int, pages);
        QFETCH(int, shown);
        QFETCH(int, first);
        QFETCH(int, last);
        QCOMPARE(sales_insights::pageCount(count), pages);
        QCOMPARE(sales_insights::shownPage(stored, count), shown);
        // The range is taken for the shown page, not the stored one, so the range never runs past
        // the count.
        const auto range = sales_insights::pageRange(shown, count);
        QCOMPARE(range.first, qsizetype(first));
        QCOMPARE(range.second, qsizetype(last));
    }

    void previewLines_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no items: the seller's id") << 0 << QStringList{u"admin-7"_s};
        // Each item reads as quantity, x, then name. Five items fit whole, but with six only four
        // are kept and a "..." line follows, so at most five lines appear.
        QTest::newRow("five: all")
            << 5 << QStringList{u"1x P0"_s, u"2x P1"_s, u"3x P2"_s, u"4x P3"_s, u"5x P4"_s};
        QTest::newRow("six: four and dots")
            << 6 << QStringList{u"1x P0"_s, u"2x P1"_s, u"3x P2"_s, u"4x P3"_s, u"..."_s};
    }

    void previewLines() {
        QFETCH(int, items);
        QFETCH(QStringList, lines);
        QList<std::pair<QString, qint64>> sold;
        // Item i is named P<i> with quantity i + 1, giving 1x P0, 2x P1, and so on.
        for (int i = 0; i < items; ++i)
            sold.append({u"P%1"_s.arg(i), i + 1});
        QCOMPARE(sales_insights::previewItemLabels(saleOf(sold)), lines);
    }

    void pieSections_data() {
        QTest::addColumn<QList<int>>("appearances");
        QTest::addColumn<int>("touched");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("titles");
        // A touched value of -1 means no section is touched. The expected values are what is
        // drawn, while the titles keep the real counts.
        QTest::newRow("one plan: a full ring titled with its count")
            << QList<int>{3} << -1 << QList<double>{3} << QStringList{u"3"_s};
        QTest::newRow("fewer than five: no minimum")
            << QList<int>{100, 1} << -1 << QList<double>{100, 1} << QStringList{u"100"_s, u"1"_s};
        // A zero count is drawn as 0.0001 so the section still exists, while its title stays the
        // real 0.
        QTest::newRow("a plan without payments: a hairline")
            << QList<int>{4, 0} << -1 << QList<double>{4, 0.0001} << QStringList{u"4"_s, u"0"_s};
        // From five sections on, each value is raised to a floor. Here 100 in all gives a floor of
        // 2, so the four single payments are drawn as 2.
        QTest::newRow("five: the minimum applies, titles never hidden")
            << QList<int>{96, 1, 1, 1, 1} << -1 << QList<double>{96, 2, 2, 2, 2}
            << QStringList{u"96"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s};
        // Six entries total 200, so the floor is 4 and the single payment is drawn as 4. At 0.5%
        // of the total, its title is hidden.
        QTest::newRow("six of 200: the single payment raised to 4, its title hidden")
            << QList<int>{99, 40, 30, 20, 10, 1} << -1 << QList<double>{99, 40, 30, 20, 10, 4}
            << QStringList{u"99"_s, u"40"_s, u"30"_s, u"20"_s, u"10"_s, QString()};
        // Touching a section puts its plan's name in place of its title, even a title that would
        // otherwise be hidden.
        QTest::newRow("touched: its plan's name")
            << QList<int>{99, 40, 30, 20, 10, 1} << 5 << QList<double>{99, 40, 30, 20, 10, 4}
            << QStringList{u"99"_s, u"40"_s, u"30"_s, u"20"_s, u"10"_s, u"Plan 5"_s};
    }

    void pieSections() {
        QFETCH(QList<int>, appearances);
        QFETCH(int, touched);
        QFETCH(QList<double>, values);
        QFETCH(QStringList, titles);
        const auto sections = sales_insights::pieSections(pie(appearances), touched);
        QCOMPARE(sections.size(), values.size());
        for (qsizetype i = 0; i < sections.size(); ++i) {
            QCOMPARE(sections[i].value, values[i]);
            QCOMPARE(sections[i].label, titles[i]);
            // Section colours follow the entries' palette colours by index, so raising a value
            // never shifts a colour.
            QCOMPARE(sections[i].color, sales_rules::piePalette().at(i % 8));
        }
    }

    void emptyPieAndMissingColour() {
        // With no entries, one grey placeholder of value 1 titled 0 is drawn, so the ring never
        // vanishes.
        const auto empty = sales_insights::pieSections({}, -1);
        QCOMPARE(empty.size(), 1);
        QCOMPARE(empty.first().label, u"0"_s);
        QCOMPARE(empty.first().value, 1.0);
        QCOMPARE(empty.first().color, QColor(u"#C5C6D0"_s));
        // An entry with an invalid colour falls back to one fixed colour instead of drawing
        // invisibly.
        const auto uncoloured = sales_insights::pieSections({{u"A"_s, 2, QColor()}}, -1);
        QCOMPARE(uncoloured.first().color, QColor(u"#D12026"_s));
    }

    void sectionTitlesHide_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("percentage");
        QTest::addColumn<bool>("hidden");
        // Hiding depends on the section count and the percentage together. Five sections never
        // hide, even at 0.5%. The later rows show the limit rising with the count: 7 sections show
        // at 5%, yet 8 hide at 5.9%.
        QTest::newRow("5 maps, 0.5%") << 5 << 0.5 << false;
        QTest::newRow("6 maps, 4.9%") << 6 << 4.9 << true;
        QTest::newRow("7 maps, 5%") << 7 << 5.0 << false;
        QTest::newRow("8 maps, 5.9%") << 8 << 5.9 << true;
        QTest::newRow("9 maps, 6%") << 9 << 6.0 << false;
        QTest::newRow("10 maps, 6.9%") << 10 << 6.9 << true;
        QTest::newRow("12 maps, 7%") << 12 << 7.0 << false;
    }

    void sectionTitlesHide() {
        QFETCH(int, count);
        QFETCH(double, percentage);
        QFETCH(bool, hidden);
        QCOMPARE(sales_insights::shouldHideSectionTitle(count, percentage), hidden);
    }

    void sectionsSpace() {
        // The gap between sections narrows from 5 to 2 once there are five sections, the same
        // count at which the value floor starts in pieSections.
        QCOMPARE(sales_insights::pieSectionsSpace(4), 5.0);
        QCOMPARE(sales_insights::pieSectionsSpace(5), 2.0);
        // The floor scales with the total (20 gives 1, 200 gives 4), and an empty total gets none.
        QCOMPARE(sales_insights::pieMinimumVisualValue(0), 0.0);
        QCOMPARE(sales_insights::pieMinimumVisualValue(20), 1.0);
        QCOMPARE(sales_insights::pieMinimumVisualValue(200), 4.0);
    }

    void topSellingSubscriptions() {
        // A plan paid by card and in cash is one entry with both counts.
        const auto both = sales_insights::topSellingSubscriptions(
            {{u"A"_s, 2, {}}, {u"B"_s, 3, {}}, {QString(), 9, {}}}, {{u"A"_s, 4, {}}});
        QCOMPARE(namesOf(both), (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(both.first().count, 6);
        QCOMPARE(both.first().color, QColor(u"#14B8A6"_s));
        QCOMPARE(both.at(1).color, QColor(u"#529DFF"_s));

        // Three equal plans and a smaller fourth: the fourth is last; a fifth is left out.
        const auto five = sales_insights::topSellingSubscriptions({{u"Small"_s, 1, {}},
                                                                   {u"X"_s, 5, {}},
                                                                   {u"Y"_s, 5, {}},
                                                                   {u"Z"_s, 5, {}},
                                                                   {u"Tiny"_s, 0, {}}},
                                                                  {});
        // Only four entries come back: the three plans tied at 5 rank above Small, which takes the
        // fourth colour, and Tiny is gone.
        QCOMPARE(five.size(), 4);
        QCOMPARE(five.last().name, u"Small"_s);
        QCOMPARE(five.last().color, QColor(u"#D667F1"_s));
    }

    void topSellingProducts() {
        // Quantities of the same product add up across sales (Bar: 2 + 3 = 5), which ranks Bar
        // before Water's 1. The empty-named item is skipped, though its 50 would have led.
        const auto top = sales_insights::topSellingProducts(
            {saleOf({{u"Bar"_s, 2}, {QString(), 50}}), saleOf({{u"Water"_s, 1}, {u"Bar"_s, 3}})});
        QCOMPARE(namesOf(top), (QStringList{u"Bar"_s, u"Water"_s}));
        QCOMPARE(top.first().count, 5);
        QCOMPARE(top.first().color, QColor(u"#8FD3C7"_s));
        // Products draw their rank colours from a different set than the subscriptions' top
        // sellers above.
        QCOMPARE(top.at(1).color, QColor(u"#7CC9E8"_s));
    }

    void shares_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("share");
        // Shares are rounded to a whole percent: 1 of 40 is 2.5% and shows as 3%. A zero total
        // gives 0% instead of a division by zero.
        QTest::newRow("1 of 3") << 1 << 3 << u"33%"_s;
        QTest::newRow("2 of 3") << 2 << 3 << u"67%"_s;
        QTest::newRow("1 of 40") << 1 << 40 << u"3%"_s;
        QTest::newRow("none at all") << 0 << 0 << u"0%"_s;
    }

    void shares() {
        QFETCH(int, count);
        QFETCH(int, total);
        QFETCH(QString, share);
        QCOMPARE(wholePercentText(sales_insights::sharePercentage(count, total)), share);
    }

    void previewLayout_data() {
        QTest::addColumn<double>("available");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<double>("insight");
        QTest::addColumn<double>("content");
        // 1000 is already wide enough for side by side. The insight panel never goes below 300 and
        // grows to 420 at 2000.
        QTest::newRow("1000: side by side, insights raised to 300")
            << 1000.0 << true << 300.0 << 960.0;
        QTest::newRow("900: stacked") << 900.0 << false << 300.0 << 860.0;
        QTest::newRow("2000: insights 420, content 1576") << 2000.0 << true << 420.0 << 1576.0;
    }

    void previewLayout() {
        QFETCH(double, available);
        QFETCH(bool, sideBySide);
        QFETCH(double, insight);
        QFETCH(double, content);
        QCOMPARE(SalesPageRules::isSideBySide(available), sideBySide);
        QCOMPARE(SalesPageRules::insightWidth(available), insight);
        QCOMPARE(SalesPageRules::contentWidth(available), content);
    }

    void summaryCardWidth_data() {
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("width");
        QTest::newRow("narrow: the whole band") << 380.0 << 380.0;
        // 932 leaves 300 per card: three cards of 300, plus 32 for the gaps between them.
        QTest::newRow("a third less the gaps") << 932.0 << 300.0;
        // The card width is capped at 500, however wide the band.
        QTest::newRow("at most 500") << 2000.0 << 500.0;
    }

    void summaryCardWidth() {
        QFETCH(double, available);
        QFETCH(double, width);
        QCOMPARE(SalesPageRules::summaryCardWidth(available), width);
    }

    void listColumns() {
        // Two list columns start at exactly 616.
        QCOMPARE(SalesPageRules::listColumns(615), 1);
        QCOMPARE(SalesPageRules::listColumns(616), 2);
    }

    void leadingSentence_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("isLeadingWith");
        QTest::addColumn<QString>("salesThisMonth");
        QTest::addColumn<QString>("plain");
        QTest::newRow("en") << u"Monthly Unlimited"_s << u" is leading with "_s
                            << u" sales this month"_s
                            << u"Monthly Unlimited is leading with 4 sales this month"_s;
        QTest::newRow("hu") << u"Havi bérlet"_s << u" vezet ezzel: "_s
                            << u" értékesítés ebben a hónapban"_s
                            << u"Havi bérlet vezet ezzel: 4 értékesítés ebben a hónapban"_s;
        // A name from the data is shown as written, never read as markup.
        QTest::newRow("markup in the name")
            << u"<b>Bar</b> & \"Co\""_s << u" is leading with "_s << u" sales this month"_s
            << u"<b>Bar</b> & \"Co\" is leading with 4 sales this month"_s;
    }

    // One styled text whose words read as the sentence, with the name and the count bold in
    // the amount colour.
    void leadingSentence() {
        QFETCH(QString, name);
        QFETCH(QString, isLeadingWith);
        QFETCH(QString, salesThisMonth);
        QFETCH(QString, plain);
        // The sentence comes back as HTML, so it is read as rich text, and its plain text must
        // match the row word for word.
        const QString styled =
            SalesPageRules::leadingSentence(name, 4, isLeadingWith, salesThisMonth);
        QTextDocument document;
        document.setHtml(styled);
        QCOMPARE(document.toPlainText(), plain);
        // charFormat gives the format of the character before the cursor. The cursor therefore
        // goes one past the position, to read that position's own character.
        const auto formatAt = [&document](int position) {
            QTextCursor cursor(&document);
            cursor.setPosition(position + 1);
            return cursor.charFormat();
        };
        // The position of the count's digit: the index of the space before 4, plus one.
        const int count = int(plain.indexOf(u" 4 "_s)) + 1;
        // Checks the first and last character of the name, and the count.
        for (const int position : {0, int(name.size()) - 1, count}) {
            QCOMPARE(formatAt(position).fontWeight(), int(QFont::Bold));
            QCOMPARE(formatAt(position).foreground().color(), SalesPageRules::amountColor());
        }
        // The character after the name's trailing space belongs to the connecting words: it is not
        // bold and has no brush of its own.
        QVERIFY(formatAt(int(name.size()) + 1).fontWeight() != int(QFont::Bold));
        QVERIFY(!formatAt(int(name.size()) + 1).foreground().style());
    }
};

QTEST_GUILESS_MAIN(TestSalesInsights)
#include "tst_sales_insights.moc"
