#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTest>

#include "qml_test_engine.h"
#include "temporary_home.h"

using namespace Qt::StringLiterals;

namespace {
QString screenshotPath(const QString &name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

bool near(QRgb actual, QRgb expected, int tolerance = 6) {
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance &&
           qAbs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

QPoint centreOf(QQuickItem *item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}
} // namespace

class TestKitGallery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void galleryRendersWithoutWarnings() {
        TemporaryHome home;
        QmlTestEngine qml;
        QObject *root = qml.show(QUrl(u"qrc:/kit/KitGallery.qml"_s), {}, 1600, 1500);
        QVERIFY2(root != nullptr, qPrintable(qml.warningText()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));

        QImage shot = qml.window()->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(screenshotPath(u"kit_gallery.png"_s)));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));

        // The page is the theme's page colour; a focus button is its teal.
        QVERIFY(near(shot.pixel(5, 5), 0xFF1B1B21));
        auto *save = root->findChild<QQuickItem *>(u"galleryFocusButton"_s);
        QVERIFY(save);
        const QPoint inside = centreOf(save) - QPoint(save->width() / 2 - 6, 0);
        QVERIFY2(near(shot.pixel(inside), 0xFF14B8A6),
                 qPrintable(QColor(shot.pixel(inside)).name()));
        auto *quiet = root->findChild<QQuickItem *>(u"galleryUnfocusButton"_s);
        QVERIFY(quiet);
        const QPoint quietInside = centreOf(quiet) - QPoint(quiet->width() / 2 - 6, 0);
        QVERIFY(near(shot.pixel(quietInside), 0xFF1F2937));

        QMetaObject::invokeMethod(root, "openDialogs");
        QMetaObject::invokeMethod(root, "openOptions");
        QTRY_VERIFY(root->property("dialogsOpened").toBool());
        shot = qml.window()->grabWindow();
        QVERIFY(shot.save(screenshotPath(u"kit_gallery_dialogs.png"_s)));
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
    }
};

QTEST_MAIN(TestKitGallery)
#include "tst_kit_gallery.moc"
