/*
 * Renders the KitGallery QML page once in a 1600 by 1500 window under a temporary home, then
 * checks its pixels. initTestCase grabs and saves one screenshot that later slots share. Each
 * control is found by objectName and compared with an expected flat colour or horizontal gradient,
 * blended over its backdrop. The helpers mix, over and near build that expectation: a linear blend
 * of two colours, alpha blending onto an opaque backdrop, and a per-channel tolerance. Slots that
 * change the page grab a fresh image, and since slots run in declaration order they come after
 * those that use m_shot.
 */
#include <functional>
#include <memory>

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTest>

#include "qml_test_engine.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {
// Expected colours as ARGB. The two soft accents carry partial alpha and are compared only after
// over() blends them onto a backdrop.
constexpr QRgb page = 0xFF1B1B21;
constexpr QRgb card = 0xFF273244;
constexpr QRgb accentStart = 0xFF00BBA7;
constexpr QRgb accentEnd = 0xFF009966;
constexpr QRgb softAccentStart = 0x4D009689;
constexpr QRgb softAccentEnd = 0x4D007A55;

QString screenshotPath(const QString &name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// Compares red, green and blue only, each within tolerance, and ignores alpha. With the default of
// 6, a channel of 100 matches anything from 94 to 106.
bool near(QRgb actual, QRgb expected, int tolerance = 6) {
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance &&
           qAbs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// The item's centre in scene coordinates, rounded to whole pixels so it can index the grabbed
// image.
QPoint centreOf(QQuickItem *item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Interpolates each channel linearly, alpha included, and rounds the result. t = 0 gives from and
// t = 1 gives to. At t = 0.5, channels 0 and 255 give 128 (127.5 rounded).
QRgb mix(QRgb from, QRgb to, qreal t) {
    auto channel = [t](int a, int b) { return qRound(a + (b - a) * t); };
    return qRgba(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
                 channel(qBlue(from), qBlue(to)), channel(qAlpha(from), qAlpha(to)));
}

// `colour` drawn over an opaque `backdrop`.
QRgb over(QRgb colour, QRgb backdrop) {
    // The colour is made opaque and its alpha becomes the blend weight, so alpha 0 returns the
    // backdrop and alpha 255 returns the colour. The result is forced opaque to match a grabbed
    // pixel.
    const qreal alpha = qAlpha(colour) / 255.0;
    return mix(backdrop, colour | 0xFF000000, alpha) | 0xFF000000;
}

// Searches depth first, a parent before its children and children in childItems order. The
// starting item is tested too, which is why callers exclude it in their predicate.
QQuickItem *findItem(QQuickItem *item, const std::function<bool(QQuickItem *)> &matches) {
    if (matches(item))
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, matches))
            return found;
    }
    return nullptr;
}

// Why a control's fill is not a left-to-right gradient from `start` to `end` (equal for a flat
// fill) over `backdrop`; empty when it is. Samples a quarter down from the top, 8 pixels in from
// either side: clear of labels, icons and rounded corners.
QString fillMismatch(const QImage &shot, QQuickItem *control, QRgb start, QRgb end, QRgb backdrop) {
    const QRectF box = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
    const int y = qFloor(box.top() + box.height() / 4);
    QString mismatch;
    // The right sample is ceil(right) - 9 because the last covered pixel is ceil(right) - 1. This
    // keeps it eight pixels in, mirroring the left sample.
    for (const int x : {qFloor(box.left()) + 8, qCeil(box.right()) - 9}) {
        // t is the pixel centre's fraction across the box. For a box starting at 100 with width
        // 200, x = 108 gives t = 8.5 / 200 = 0.0425, just past start.
        const qreal t = (x + 0.5 - box.left()) / box.width();
        const QRgb expected = over(mix(start, end, t), backdrop);
        const QRgb actual = shot.pixel(x, y);
        if (!near(actual, expected))
            mismatch += u"at (%1, %2) %3 instead of %4; "_s.arg(x).arg(y).arg(
                QColor(actual).name(), QColor(expected).name());
    }
    return mismatch;
}
} // namespace

class TestKitGallery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Builds the temporary home first and the engine second, the reverse of cleanupTestCase. It
    // then waits for the window to be exposed before grabbing the shared screenshot.
    void initTestCase() {
        m_home = std::make_unique<TemporaryHome>();
        m_qml = std::make_unique<QmlTestEngine>();
        m_root = m_qml->show(QUrl(u"qrc:/kit/KitGallery.qml"_s), {}, 1600, 1500);
        QVERIFY2(m_root != nullptr, qPrintable(m_qml->warningText()));
        QVERIFY(QTest::qWaitForWindowExposed(m_qml->window()));
        m_shot = m_qml->window()->grabWindow();
        QVERIFY(!m_shot.isNull());
        QVERIFY(m_shot.save(screenshotPath(u"kit_gallery.png"_s)));
    }

    void galleryRendersWithoutWarnings() {
        QVERIFY2(m_qml->warnings().isEmpty(), qPrintable(m_qml->warningText()));

        // The page is the theme's page colour; a focus button is its teal.
        QVERIFY(near(m_shot.pixel(5, 5), page));
        auto *save = m_root->findChild<QQuickItem *>(u"galleryFocusButton"_s);
        QVERIFY(save);
        // Samples six pixels inside the button's left edge at mid-height, away from its label.
        const QPoint inside = centreOf(save) - QPoint(save->width() / 2 - 6, 0);
        QVERIFY2(near(m_shot.pixel(inside), 0xFF14B8A6),
                 qPrintable(QColor(m_shot.pixel(inside)).name()));
        auto *quiet = m_root->findChild<QQuickItem *>(u"galleryUnfocusButton"_s);
        QVERIFY(quiet);
        const QPoint quietInside = centreOf(quiet) - QPoint(quiet->width() / 2 - 6, 0);
        QVERIFY(near(m_shot.pixel(quietInside), 0xFF1F2937));
    }

    // Each row gives the fill's start and end colours, which are equal for a flat fill, and the
    // backdrop they are blended over. The selected segment sits on card; every other control sits
    // on page.
    void controlsPaintTheirFills_data() {
        QTest::addColumn<QString>("control");
        // Empty: the control itself; "selected": its part that is selected.
        QTest::addColumn<QString>("part");
        QTest::addColumn<QRgb>("start");
        QTest::addColumn<QRgb>("end");
        QTest::addColumn<QRgb>("backdrop");

        QTest::newRow("gradient focus button")
            << u"galleryGradientButton"_s << QString() << accentStart << accentEnd << page;
        QTest::newRow("selected filter")
            << u"gallerySelectedFilter"_s << QString() << accentStart << accentEnd << page;
        QTest::newRow("unselected filter")
            << u"galleryUnselectedFilter"_s << QString() << card << card << page;
        QTest::newRow("selected pagination button")
            << u"galleryPagination"_s << u"selected"_s << accentStart << accentEnd << page;
        QTest::newRow("selected segment")
            << u"gallerySegments"_s << u"selected"_s << accentStart << accentEnd << card;
        QTest::newRow("selected menu entry") << u"gallerySelectedMenuEntry"_s << QString()
                                             << softAccentStart << softAccentEnd << page;
        QTest::newRow("selected info button")
            << u"gallerySelectedInfo"_s << QString() << softAccentStart << softAccentEnd << page;
        QTest::newRow("card with a gradient")
            << u"galleryGradientCard"_s << QString() << softAccentStart << softAccentEnd << page;
        QTest::newRow("secondary avatar")
            << u"gallerySecondaryAvatar"_s << QString() << accentStart << accentEnd << page;
    }

    void controlsPaintTheirFills() {
        QFETCH(QString, control);
        QFETCH(QString, part);
        QFETCH(QRgb, start);
        QFETCH(QRgb, end);
        QFETCH(QRgb, backdrop);

        auto *item = m_root->findChild<QQuickItem *>(control);
        QVERIFY(item);
        // For the "selected" part, the first descendant whose selected property is true is checked
        // instead of the control itself.
        if (part == u"selected"_s) {
            item = findItem(item, [item](QQuickItem *candidate) {
                return candidate != item && candidate->property("selected").toBool();
            });
            QVERIFY(item);
        }
        const QString mismatch = fillMismatch(m_shot, item, start, end, backdrop);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void segmentTakesTheGradientOfItsItem() {
        m_root->setProperty("segment", u"pos"_s);
        auto *segments = m_root->findChild<QQuickItem *>(u"gallerySegments"_s);
        QVERIFY(segments);
        QQuickItem *selected = nullptr;
        // Repeats the search until a selected child is found at an x above 0, which waits out the
        // change of segment.
        QTRY_VERIFY((selected = findItem(segments,
                                         [segments](QQuickItem *candidate) {
                                             return candidate != segments &&
                                                    candidate->property("selected").toBool();
                                         })) != nullptr &&
                    selected->x() > 0);
        // Grabbed afresh because m_shot predates the change. The segment is set back to
        // subscriptions at the end, so later slots see that state.
        const QImage shot = m_qml->window()->grabWindow();
        const QString mismatch = fillMismatch(shot, selected, 0xFFFF6900, 0xFFFE9A00, card);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        m_root->setProperty("segment", u"subscriptions"_s);
    }

    void dialogsAndMenuOpen() {
        // Calls both invokable functions, then waits for the page's dialogsOpened flag before
        // saving a second screenshot. Warnings are checked again because opening the dialogs can
        // add new ones.
        QMetaObject::invokeMethod(m_root, "openDialogs");
        QMetaObject::invokeMethod(m_root, "openOptions");
        QTRY_VERIFY(m_root->property("dialogsOpened").toBool());
        const QImage shot = m_qml->window()->grabWindow();
        QVERIFY(shot.save(screenshotPath(u"kit_gallery_dialogs.png"_s)));
        QVERIFY2(m_qml->warnings().isEmpty(), qPrintable(m_qml->warningText()));
    }

    void cleanupTestCase() {
        m_qml.reset();
        m_home.reset();
    }

private:
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<QmlTestEngine> m_qml;
    // Root of the gallery returned by show(). Every lookup by objectName starts here.
    QObject *m_root = nullptr;
    // Grabbed once in initTestCase. Slots that change the page grab their own image instead.
    QImage m_shot;
};

QTEST_MAIN(TestKitGallery)
#include "tst_kit_gallery.moc"
