/*
 * Starts a private dbus-daemon and exports FakeSettingsPortal on it under the desktop portal's
 * service name. It then points this process's session bus at that daemon, so new windows read
 * their colour scheme from the fake portal. A test sets colorScheme before creating a Win32Window,
 * then emits SettingChanged to drive later changes, and checks the result through DarkFrameOf and
 * the background's lightness. initTestCase has to set DBUS_SESSION_BUS_ADDRESS before anything
 * opens the session bus. cleanupTestCase drops the portal connection and stops the daemon.
 */
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "system_theme.h"
#include "top_level_window.h"
#include "win32_window.h"

using namespace Qt::StringLiterals;

namespace {
const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;
} // namespace

/// The desktop's settings portal as far as the colour scheme goes, on a bus of the test's own.
class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The value answered for the appearance colour-scheme key. The tests expect 1 to give a dark
    // frame, 2 a light one, and 0 no change to the frame.
    uint colorScheme = 0;
    // Counts every Read call, whatever the key, so a test can wait for a window's request even
    // when no visible change follows.
    int reads = 0;

public Q_SLOTS:
    // The older Read answers a variant inside a variant, as the portal does.
    QDBusVariant Read(const QString &settingsNamespace, const QString &key) {
        ++reads;
        if (settingsNamespace != u"org.freedesktop.appearance"_s || key != u"color-scheme"_s)
            return QDBusVariant(QVariant(QString()));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(colorScheme))));
    }
};

class TestSystemTheme : public QObject {
    Q_OBJECT

private:
    QProcess m_bus;
    FakeSettingsPortal m_portal;
    QString m_address;

    void changeColorScheme(uint colorScheme) {
        // Updated before the signal goes out, so a window that reads the value back after the
        // signal sees the same scheme.
        m_portal.colorScheme = colorScheme;
        QDBusMessage changed =
            QDBusMessage::createSignal(portalPath, settingsInterface, u"SettingChanged"_s);
        changed << u"org.freedesktop.appearance"_s << u"color-scheme"_s
                << QVariant::fromValue(QDBusVariant(QVariant(colorScheme)));
        // Sent on the connection that owns the portal's service name, so the signal appears to
        // come from the portal.
        QVERIFY(QDBusConnection(u"portal"_s).send(changed));
    }

private Q_SLOTS:
    void initTestCase() {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed (scripts/install-deps installs it)");
        // --print-address=1 writes the bus address as one line on stdout; --nofork keeps the
        // daemon as this QProcess, so terminate() stops it.
        m_bus.start(daemon,
                    {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
        QVERIFY(m_bus.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        // The first line on stdout is the address; trimmed() removes its line break.
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        // Before anything in this process opens the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        // A separate named connection owns the portal, while windows talk through the session bus,
        // a second connection to the same daemon.
        QDBusConnection portal = QDBusConnection::connectToBus(m_address, u"portal"_s);
        QVERIFY(portal.isConnected());
        QVERIFY(portal.registerObject(portalPath, &m_portal, QDBusConnection::ExportAllSlots));
        QVERIFY(portal.registerService(portalService));
        // Opens the session bus now, after the address variable was set, so it connects to the
        // private daemon.
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(u"portal"_s);
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished();
        }
    }

    void windowFollowsTheDesktopColorScheme() {
        m_portal.colorScheme = 1;
        Win32Window window;
        QVERIFY(window.CreateTopLevelWindow(u"Tavrix Admin"_s, QPoint(10, 10), QSize(320, 200)));
        QWindow *handle = window.GetHandle();
        const auto background = [&window] {
            return static_cast<TopLevelWindow *>(window.GetHandle())->background();
        };
        // The scheme is read asynchronously after creation; a value of 1 must end in a dark frame.
        QTRY_COMPARE_WITH_TIMEOUT(DarkFrameOf(handle), std::optional<bool>(true), 5000);

        changeColorScheme(2);
        QTRY_COMPARE_WITH_TIMEOUT(DarkFrameOf(handle), std::optional<bool>(false), 5000);
        // QColor lightness runs from 0 to 255; 128 splits light from dark.
        QVERIFY(background().lightness() > 128);

        changeColorScheme(1);
        QTRY_COMPARE_WITH_TIMEOUT(DarkFrameOf(handle), std::optional<bool>(true), 5000);
        QVERIFY(background().lightness() < 128);
    }

    void noPreferenceKeepsTheSystemDefault() {
        m_portal.colorScheme = 0;
        const int readsBefore = m_portal.reads;
        Win32Window window;
        QVERIFY(window.CreateTopLevelWindow(u"Tavrix Admin"_s, QPoint(10, 10), QSize(320, 200)));
        // Waits for exactly one read, which shows the window asked; the answer of 0 itself leaves
        // nothing to observe.
        QTRY_COMPARE_WITH_TIMEOUT(m_portal.reads, readsBefore + 1, 5000);
        // A second window that does get an answer, asked after the first: once its answer is in,
        // so is the first one's.
        m_portal.colorScheme = 2;
        Win32Window witness;
        QVERIFY(witness.CreateTopLevelWindow(u"witness"_s, QPoint(10, 10), QSize(320, 200)));
        QTRY_COMPARE_WITH_TIMEOUT(DarkFrameOf(witness.GetHandle()), std::optional<bool>(false),
                                  5000);
        // nullopt means the frame was never set to either dark or light.
        QCOMPARE(DarkFrameOf(window.GetHandle()), std::nullopt);
    }
};

QTEST_MAIN(TestSystemTheme)
#include "tst_system_theme.moc"
