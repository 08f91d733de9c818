/*
 * Checks the program's number-to-text and rounding helpers against tables of inputs and expected
 * results. Each helper has a _data slot that declares columns and adds named rows, and a slot of
 * the same name that QTest runs once per row. That slot reads the row with QFETCH by column name
 * and compares the helper's result. The tables cover shortest plain text, fixed decimals, rounding
 * to two decimals, the fiscal whole-number forms of money and quantity, and whole percents. Rows
 * include zero, negatives, carries, extreme magnitudes, NaN and infinities.
 */
#include <limits>

#include <QTest>

#include "core/common_algorithms/number_formats.h"

using namespace Qt::StringLiterals;

// The number forms of amounts, quantities and shares, as tables. The rows near a half are the
// point: 0.125 and 12.25 are exact halves in binary and go up, while 1.005 and 2.675 lie just
// below their half and go down, which printf's and QString::number's rounding gets wrong in one
// direction or the other.
class TestNumberFormats : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Whole values still get ".0"; other values print the fewest digits that read back as the same
    // double, so 100.1 - 0.2 shows all of 99.89999999999999 rather than a rounded 99.9.
    void plainDecimalText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 90.0 << u"90.0"_s;
        QTest::newRow("price") << 25.0 << u"25.0"_s;
        QTest::newRow("half") << 12.5 << u"12.5"_s;
        QTest::newRow("shortest") << 100.1 - 0.2 << u"99.89999999999999"_s;
        QTest::newRow("unrounded sum") << 0.1 + 0.2 << u"0.30000000000000004"_s;
        QTest::newRow("negative") << -0.5 << u"-0.5"_s;
        QTest::newRow("million") << 1e6 << u"1000000.0"_s;
        // Plain notation holds from 0.000001 up to 1e20, which prints all 21 digits; 1e-7 and 1e21
        // switch to exponent form with a signed exponent.
        QTest::newRow("small") << 0.000001 << u"0.000001"_s;
        QTest::newRow("tiny") << 1e-7 << u"1e-7"_s;
        QTest::newRow("huge") << 1e21 << u"1e+21"_s;
        QTest::newRow("21 digits") << 1e20 << u"100000000000000000000.0"_s;
        QTest::newRow("zero") << 0.0 << u"0.0"_s;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << u"NaN"_s;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"Infinity"_s;
    }
    void plainDecimalText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(::plainDecimalText(value), text);
    }

    void fixedDecimalText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("one decimal of a whole") << 25.0 << 1 << u"25.0"_s;
        QTest::newRow("line 12.5 x 3") << 12.5 * 3 << 1 << u"37.5"_s;
        QTest::newRow("exact half up") << 12.25 << 1 << u"12.3"_s;
        QTest::newRow("exact half up, two") << 0.125 << 2 << u"0.13"_s;
        QTest::newRow("below its half") << 1.005 << 2 << u"1.00"_s;
        QTest::newRow("below its half 2.675") << 2.675 << 2 << u"2.67"_s;
        QTest::newRow("below its half 1.015") << 1.015 << 2 << u"1.01"_s;
        QTest::newRow("unrounded sum") << 0.1 + 0.2 << 2 << u"0.30"_s;
        // Rounding carries through every 9: 9.996 to two decimals becomes 10.00, and 99.96 to one
        // decimal gains a digit as 100.0.
        QTest::newRow("carry through nines") << 9.996 << 2 << u"10.00"_s;
        QTest::newRow("carry to a new digit") << 99.96 << 1 << u"100.0"_s;
        QTest::newRow("zero decimals, half") << 2.5 << 0 << u"3"_s;
        // 2.4999999999999996 is the double just below 2.5, so with zero decimals it goes down
        // while 2.5 itself goes up.
        QTest::newRow("zero decimals, below half") << 2.4999999999999996 << 0 << u"2"_s;
        // Halves go away from zero on both sides, and a negative that rounds to zero loses its
        // minus sign.
        QTest::newRow("negative half away from zero") << -0.125 << 2 << u"-0.13"_s;
        QTest::newRow("negative to zero, no sign") << -0.001 << 1 << u"0.0"_s;
        QTest::newRow("zero") << 0.0 << 2 << u"0.00"_s;
        QTest::newRow("smallest subnormal")
            << std::numeric_limits<double>::denorm_min() << 3 << u"0.000"_s;
        // Large values are written out in full with the digits the double actually holds, here
        // 123456789012345680, never in exponent form, even at the largest double.
        QTest::newRow("large") << 123456789012345678.0 << 1 << u"123456789012345680.0"_s;
        QTest::newRow("largest double")
            << std::numeric_limits<double>::max() << 0
            << u"179769313486231570814527423731704356798070567525844996598917476803157260780028"
               "538760589558632766878171540458953514382464234321326889464182768467546703537516"
               "986049910576551282076245490090389328944075868508455133942304583236903222948165"
               "808559332123348274797826204144723168738177180919299881250404026184124858368"_s;
        // NaN and the infinities ignore the decimals count and keep their sign, matching the words
        // plainDecimalText gives.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 1 << u"NaN"_s;
        QTest::newRow("minus infinity")
            << -std::numeric_limits<double>::infinity() << 2 << u"-Infinity"_s;
    }
    void fixedDecimalText() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(::fixedDecimalText(value, decimals), text);
    }

    // round2 returns a double, so these rows compare numbers: 0.1 + 0.2 and 3 * 0.1 both come back
    // as 0.3.
    void round2_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("unrounded sum") << 0.1 + 0.2 << 0.3;
        QTest::newRow("three lines of 0.1") << 3 * 0.1 << 0.3;
        // The same half rule as fixedDecimalText applies: 0.125 goes up to 0.13 and 1.005 goes
        // down to 1.0.
        QTest::newRow("exact half") << 0.125 << 0.13;
        QTest::newRow("below its half") << 1.005 << 1.0;
        QTest::newRow("already two decimals") << 150.5 << 150.5;
        QTest::newRow("whole") << 25.0 << 25.0;
        QTest::newRow("negative") << -2.345 << -2.35;
    }
    void round2() {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(::round2(value), rounded);
    }

    // Each amount gives two whole-number texts: money is the amount in hundredths, 12.5 to 1250,
    // and quantity is in thousandths, 12.5 to 12500.
    void fiscalNet_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("12.5") << 12.5 << u"1250"_s << u"12500"_s;
        QTest::newRow("25.5") << 25.5 << u"2550"_s << u"25500"_s;
        QTest::newRow("plan of 150") << 150.0 << u"15000"_s << u"150000"_s;
        QTest::newRow("quantity 2") << 2.0 << u"200"_s << u"2000"_s;
        // The two scales round separately, so 1.005 gives 100 in hundredths but 1005 in
        // thousandths, and 0.125 gives 13 and 125.
        QTest::newRow("1.005 x 100 is below its half") << 1.005 << u"100"_s << u"1005"_s;
        QTest::newRow("0.125 x 100 is a half") << 0.125 << u"13"_s << u"125"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s << u"0"_s;
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << u"30"_s << u"300"_s;
    }
    void fiscalNet() {
        QFETCH(double, amount);
        QFETCH(QString, money);
        QFETCH(QString, quantity);
        QCOMPARE(fiscalNetMoneyText(amount), money);
        QCOMPARE(fiscalNetQuantityText(amount), quantity);
    }

    // Percentages round to whole numbers with the half going up: 2.5 gives 3%, 100/3 gives 33% and
    // 200/3 gives 67%.
    void wholePercentText_data() {
        QTest::addColumn<double>("percentage");
        QTest::addColumn<QString>("text");
        QTest::newRow("one of three") << 100.0 / 3 << u"33%"_s;
        QTest::newRow("two of three") << 200.0 / 3 << u"67%"_s;
        QTest::newRow("exact half") << 2.5 << u"3%"_s;
        QTest::newRow("all") << 100.0 << u"100%"_s;
        QTest::newRow("none") << 0.0 << u"0%"_s;
    }
    void wholePercentText() {
        QFETCH(double, percentage);
        QFETCH(QString, text);
        QCOMPARE(::wholePercentText(percentage), text);
    }
};

// QTEST_GUILESS_MAIN builds a main on QCoreApplication, since these tests need no widgets.
QTEST_GUILESS_MAIN(TestNumberFormats)
#include "tst_number_formats.moc"
