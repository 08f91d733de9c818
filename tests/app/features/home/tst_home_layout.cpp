// The home page's column widths: the left column keeps its full width while the two others get
// their narrowest, and gives way to them, down to its own narrowest, in a smaller window.

#include <QTest>

#include "features/home/presentation/home_layout.h"

class TestHomeLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leftColumnWidth_data() {
        QTest::addColumn<qreal>("available");
        QTest::addColumn<qreal>("fullWidth");
        QTest::addColumn<qreal>("expected");
        // The row of a window 1280 wide, 20 at its edges: 1240; two gaps of 20.
        QTest::newRow("1280 window: full width") << 1240.0 << 450.0 << 450.0;
        QTest::newRow("exactly enough for two panes of 320") << 1130.0 << 450.0 << 450.0;
        QTest::newRow("1100 window: gives way") << 1060.0 << 450.0 << 380.0;
        QTest::newRow("down to its narrowest") << 1040.0 << 450.0 << 360.0;
        QTest::newRow("no narrower in a tiny window") << 600.0 << 450.0 << 360.0;
        QTest::newRow("a full width below the narrowest is kept") << 600.0 << 300.0 << 300.0;
        QTest::newRow("a wide screen keeps the full width") << 2500.0 << 450.0 << 450.0;
    }

    void leftColumnWidth() {
        QFETCH(qreal, available);
        QFETCH(qreal, fullWidth);
        QFETCH(qreal, expected);
        QCOMPARE(HomeLayout::leftColumnWidth(available, fullWidth, 20), expected);
    }
};

QTEST_GUILESS_MAIN(TestHomeLayout)
#include "tst_home_layout.moc"
