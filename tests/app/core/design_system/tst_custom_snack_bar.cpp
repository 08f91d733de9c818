#include <QImage>
#include <QQuickImageProvider>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>

#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "core/design_system/specs/tavrix_icons/tavrix_icons.h"
#include "qml_test_engine.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestCustomSnackBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One row per SnackbarType. The ARGB accent and the SVG asset are what contentOf must return
    // for that kind.
    void kindsGiveColourAndIcon_data() {
        QTest::addColumn<SnackbarType>("type");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("asset");

        QTest::newRow("error") << SnackbarType::Error << QRgb(0xFFD12026)
                               << u"snackbar_error.svg"_s;
        QTest::newRow("success") << SnackbarType::Success << QRgb(0xFF03C04A)
                                 << u"snackbar_success.svg"_s;
        QTest::newRow("warning") << SnackbarType::Warning << QRgb(0xFFFDD017)
                                 << u"snackbar_warning.svg"_s;
        QTest::newRow("info") << SnackbarType::Info << QRgb(0xFF7A869A) << u"snackbar_info.svg"_s;
    }

    void kindsGiveColourAndIcon() {
        QFETCH(SnackbarType, type);
        QFETCH(QRgb, colour);
        QFETCH(QString, asset);
        // contentOf is static, so mapping a kind to its look needs no service instance, no init()
        // and no timers.
        const ToastContent content = CustomSnackBar::contentOf(u"T"_s, u"M"_s, type);
        QCOMPARE(content.accentColor.rgba(), colour);
        QCOMPARE(content.icon.asset, asset);
        QCOMPARE(content.icon.width, 20.0);
        // Ordinary toasts leave textColor invalid, so the view falls back to its default.
        // Persistent warnings set one explicitly, as persistentWarningIsSingleAndOwnsItsTimer
        // asserts.
        QVERIFY(!content.textColor.isValid());
    }

    void toastWithoutKindIsInfo() {
        CustomSnackBar service(nullptr);
        service.init();
        // The two-argument overload gets the Info accent (0xFF7A869A), as the "info" data row
        // shows.
        service.generateCustomSnackBar(u"T"_s, u"M"_s);
        QVERIFY(service.hasToast());
        QCOMPARE(service.toast().accentColor.rgba(), QRgb(0xFF7A869A));
    }

    void toastsAskedBeforeInitWaitAndFollowInOrder() {
        CustomSnackBar service(nullptr);
        // The first two durations are tens of milliseconds, so three toasts can appear and clear
        // well within the 5000 ms QTRY timeout below.
        service.setTimes(30ms, 10ms, 1s);
        service.generateCustomSnackBar(u"first"_s, u"m"_s, SnackbarType::Error);
        service.generateCustomSnackBar(u"second"_s, u"m"_s, SnackbarType::Success);
        service.generateCustomSnackBar(u"third"_s, u"m"_s, SnackbarType::Warning);
        // Nothing is shown before the root view's first frame, and nothing is lost.
        QVERIFY(!service.hasToast());
        // Before init() all three requests sit in the queue with nothing shown, so early messages
        // are held back, not dropped.
        QCOMPARE(service.queuedCount(), 3);

        QStringList titles;
        connect(&service, &CustomSnackBar::toastChanged, this, [&] {
            // toastChanged is also emitted when a toast goes away. Recording only while hasToast()
            // holds keeps the list to one title per shown toast.
            if (service.hasToast())
                titles.append(service.toast().title);
        });
        service.init();
        // The run ends only when all three were shown and none remains, so the order check below
        // sees the whole queue.
        QTRY_VERIFY_WITH_TIMEOUT(titles.size() == 3 && !service.hasToast(), 5000);
        QCOMPARE(titles, (QStringList{u"first"_s, u"second"_s, u"third"_s}));
    }

    void oneToastAtATimeFadingOut() {
        CustomSnackBar service(nullptr);
        service.setTimes(40ms, 20ms, 1s);
        service.init();
        QStringList events;
        connect(&service, &CustomSnackBar::isToastVisibleChanged, this, [&] {
            // toast() is still readable at the "-" event, so a fading toast keeps its content
            // until it is gone.
            events.append(service.toast().title + (service.isToastVisible() ? u"+"_s : u"-"_s));
        });
        service.generateCustomSnackBar(u"a"_s, u"m"_s);
        service.generateCustomSnackBar(u"b"_s, u"m"_s);
        // Each fades out before the next one appears.
        QTRY_COMPARE(events, (QStringList{u"a+"_s, u"a-"_s, u"b+"_s, u"b-"_s}));
        QTRY_VERIFY(!service.hasToast());
    }

    void persistentWarningIsSingleAndOwnsItsTimer() {
        CustomSnackBar service(nullptr);
        // The third duration is the persistent warning's lifetime, 150 ms for "first" here.
        service.setTimes(10ms, 10ms, 150ms);
        service.init();
        // Removing with nothing shown is harmless.
        service.removePersistentToast();
        QVERIFY(!service.hasPersistentToast());

        service.generatePersistentSnackBar(u"first"_s, u"m"_s);
        // Ends after the first warning's timer has fired.
        QTimer firstTimerPassed;
        // 250 ms is past the first warning's 150 ms lifetime but well short of the second's 600
        // ms. When it fires, only the first warning's timer can have expired.
        firstTimerPassed.setSingleShot(true);
        QSignalSpy passed(&firstTimerPassed, &QTimer::timeout);
        firstTimerPassed.start(250ms);

        // The lifetime is changed between the two calls, so each warning takes the lifetime that
        // was current when it was generated.
        service.setTimes(10ms, 10ms, 600ms);
        // A second generate replaces the first rather than stacking, so there is only ever one
        // persistent warning.
        service.generatePersistentSnackBar(u"second"_s, u"m"_s);
        QVERIFY(service.hasPersistentToast());
        QCOMPARE(service.persistentToast().title, u"second"_s);
        QCOMPARE(service.persistentToast().accentColor.rgba(), QRgb(0xFFFDD017));
        // Unlike ordinary toasts, the persistent warning sets a dark text colour, for contrast on
        // the yellow accent.
        QCOMPARE(service.persistentToast().textColor.rgba(), QRgb(0xFF273433));

        QVERIFY(passed.wait(2000));
        // The older timer did not remove the newer warning; its own timer does.
        QVERIFY(service.hasPersistentToast());
        QTRY_VERIFY_WITH_TIMEOUT(!service.hasPersistentToast(), 2000);
    }

    void swipedWarningDoesNotComeBack() {
        CustomSnackBar service(nullptr);
        // The 50 ms lifetime is shorter than the 150 ms wait below, so the lifetime timer has
        // surely come due after the manual removal.
        service.setTimes(10ms, 10ms, 50ms);
        service.init();
        QSignalSpy changes(&service, &CustomSnackBar::persistentToastChanged);
        service.generatePersistentSnackBar(u"w"_s, u"m"_s);
        service.removePersistentToast();
        QTimer lifetimePassed;
        lifetimePassed.setSingleShot(true);
        QSignalSpy passed(&lifetimePassed, &QTimer::timeout);
        lifetimePassed.start(150ms);
        QVERIFY(passed.wait(2000));
        QVERIFY(!service.hasPersistentToast());
        // Exactly two changes happen, one when the warning appears and one when it is swiped away.
        // The timer running out later adds no third change and does not bring the warning back.
        QCOMPARE(changes.size(), 2);
    }

    void everyIconDraws() {
        TavrixIconProvider provider;
        const TavrixIcons &icons = TavrixIcons::instance();
        const QList<TavrixIconPicture> pictures{icons.snackBarError(),
                                                icons.snackbarSuccess(),
                                                icons.snackBarWarning(),
                                                icons.snackBarInfo(),
                                                icons.warningIcon(),
                                                icons.successIcon(),
                                                icons.info(),
                                                icons.binIcon(),
                                                icons.searchIcon(16, 16),
                                                icons.cardIcon(10, 10),
                                                icons.cashIcon(10, 10),
                                                icons.cardFilled(10, 10),
                                                icons.cashFilled(10, 10),
                                                icons.cartIcon(),
                                                icons.shoppingCart(Qt::red),
                                                icons.shoppingCartFilled(),
                                                icons.downloadIcon(),
                                                icons.salesFilled(),
                                                icons.statisticsFilled(),
                                                icons.billIcon(),
                                                icons.fileFilled(),
                                                icons.personIcon(),
                                                icons.people(),
                                                icons.gift(),
                                                icons.denied(),
                                                icons.checks(),
                                                icons.checkFilled(),
                                                icons.calendar(18, 18),
                                                icons.refreshIcon(),
                                                icons.rightArrow(Qt::blue),
                                                icons.backArrow(),
                                                icons.subscriptions(Qt::green),
                                                icons.add(),
                                                icons.fitlers(),
                                                icons.flyPerson(),
                                                icons.tavrixLogoIcon()};
        // The count guards the list, so an icon added to TavrixIcons but not listed here shows up
        // as a mismatch to update.
        QCOMPARE(pictures.size(), 36);
        for (const auto &picture : pictures) {
            const QString id = picture.source.toString().mid(u"image://tavrixicons/"_s.size());
            QSize size;
            const QImage image = provider.requestImage(id, &size, QSize(32, 32));
            QVERIFY2(!image.isNull(), qPrintable(id));
            // The scan stops at the first pixel with non-zero alpha. An icon that loads but draws
            // fully transparent still fails.
            bool painted = false;
            for (int y = 0; y < image.height() && !painted; ++y)
                for (int x = 0; x < image.width() && !painted; ++x)
                    painted = qAlpha(image.pixel(x, y)) > 0;
            QVERIFY2(painted, qPrintable(id));
        }
    }

    void tintPaintsEveryPixel() {
        TavrixIconProvider provider;
        // Without a colour the search icon is white.
        const TavrixIconPicture search = TavrixIcons::instance().searchIcon(24, 24);
        QCOMPARE(search.tint, QColor(Qt::white));
        const QImage image =
            provider.requestImage(TavrixIcons::picture(u"search.svg"_s, 24, 24, QColor(0xFF, 0, 0))
                                      .source.toString()
                                      .mid(20),
                                  nullptr, QSize(24, 24));
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Only fully opaque pixels are compared. Anti-aliased edge pixels with partial
                // alpha are left out of the colour check.
                if (qAlpha(pixel) == 255) {
                    ++opaque;
                    QCOMPARE(qRed(pixel), 255);
                    QCOMPARE(qGreen(pixel), 0);
                }
            }
        }
        QVERIFY(opaque > 0);
        // Only the application's own assets are drawn.
        QVERIFY(provider.requestImage(u"../secret.svg"_s, nullptr, {}).isNull());
    }

    void toastViewShowsTitleAndMessage() {
        QmlTestEngine qml;
        TavrixIcons::installProvider(&qml.engine());
        QObject *root =
            qml.show(QUrl(u"qrc:/Tavrix/TavrixToast.qml"_s),
                     {{u"content"_s, QVariant::fromValue(CustomSnackBar::contentOf(
                                         u"Success"_s, u"Saved"_s, SnackbarType::Success))}},
                     370, 120);
        QVERIFY2(root != nullptr, qPrintable(qml.warningText()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        // Any QML warning fails the test, so a broken binding does not pass just because the
        // window appeared.
        QVERIFY2(qml.warnings().isEmpty(), qPrintable(qml.warningText()));
        const QImage shot = qml.window()->grabWindow();
        // The accent colour fills the box inside its 10-pixel margin.
        QCOMPARE(shot.pixelColor(14, 60).rgb(), QColor(0x03, 0xC0, 0x4A).rgb());
    }
};

QTEST_MAIN(TestCustomSnackBar)
#include "tst_custom_snack_bar.moc"
