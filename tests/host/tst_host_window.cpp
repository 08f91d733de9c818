/*
 * Drives HostWindow end to end against the test application in data/, which writes what it saw
 * into a JSON record whose path reaches it through TAVRIX_TEST_APP_RECORD. A typical test builds a
 * HostWindow, calls CreateTopLevelWindow through createMainWindow, and uses waitForApplication to
 * wait until the engine reports Running. It then checks the native window, the child ToolkitView
 * and the record. init clears the record and the refuse switch, so one test's output cannot
 * satisfy the next. The close that posts a quit is kept to the last test, because that quit ends
 * every later event loop on this thread.
 */
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "host_window.h"
#include "plugin_registration.h"
#include "system_theme.h"
#include "tavrix/platform/authentication.h"
#include "tavrix/platform/connectivity.h"
#include "tavrix/platform/document_database.h"
#include "tavrix/platform/file_storage.h"
#include "tavrix/platform/hosted_core.h"
#include "tavrix/platform/sharing.h"
#include "tavrix/platform/url_launcher.h"
#include "toolkit/toolkit_engine.h"
#include "toolkit/toolkit_view.h"
#include "top_level_window.h"

using namespace Qt::StringLiterals;

namespace {

// The test application (tests/host/test_app) stands in data/ beside this test.
ProjectDescriptor testProject(const std::vector<std::string> &arguments = {}) {
    ProjectDescriptor project(u"data"_s);
    // These arguments are passed to the application's entry point, which records each one as hex
    // of its UTF-8 bytes.
    project.entrypointArguments = arguments;
    return project;
}

bool createMainWindow(HostWindow &window) {
    // createsTheWindowAndRunsTheApplication relies on these values: it expects a frame position of
    // (10, 10) and a size of 1280x720 at 96 DPI.
    return window.CreateTopLevelWindow(u"Tavrix Admin"_s, QPoint(10, 10), QSize(1280, 720));
}

bool waitForApplication(HostWindow &window) {
    // viewController is null after a close has destroyed it, and engine() is null after a failed
    // creation; both cases return false instead of dereferencing.
    ToolkitEngine *engine = window.viewController() ? window.viewController()->engine() : nullptr;
    if (engine == nullptr)
        return false;
    // The spy is attached before the status is read, so a start that happens between the check and
    // the wait is still caught. The wait only runs while the status is Loaded. Any other status is
    // read as it stands, and only Running counts as success.
    QSignalSpy started(engine, &ToolkitEngine::applicationStarted);
    if (engine->status() == ToolkitEngine::Status::Loaded)
        started.wait(5000);
    return engine->status() == ToolkitEngine::Status::Running;
}

} // namespace

class TestHostWindow : public QObject {
    Q_OBJECT

private:
    // Holds record.json for the whole test case; the directory is removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;

    [[nodiscard]] QString recordPath() const { return m_dir.filePath(u"record.json"_s); }

    // Returns an empty object when the application has not written the file yet. Lookups on it
    // then yield undefined values, so toBool() gives false unless a default is passed.
    [[nodiscard]] QJsonObject readRecord() const {
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Tests close windows on purpose; without this, the first close would quit the application
        // and end the test run.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // Set once, before any application loads, so every run writes to the same file.
        // QFile::encodeName converts the path to the local 8-bit file name encoding.
        qputenv("TAVRIX_TEST_APP_RECORD", QFile::encodeName(recordPath()));
    }

    void init() {
        // A record left over from the previous test would let checks on this test's record pass
        // without this test's application having written anything.
        QFile::remove(recordPath());
        qunsetenv("TAVRIX_TEST_APP_REFUSE");
    }

    void createsTheWindowAndRunsTheApplication() {
        // The three arguments are an ASCII letter, a two-byte UTF-8 sequence and an empty string;
        // the record must show an empty entry for the last one.
        HostWindow window(testProject({"a", "\xc3\xa9", ""}));
        QVERIFY(createMainWindow(window));
        QWindow *handle = window.GetHandle();
        QVERIFY(handle != nullptr);
        QVERIFY(handle->isVisible());
        QCOMPARE(handle->title(), u"Tavrix Admin"_s);
        // The icon is read off the UI thread and set once read.
        QTRY_VERIFY(!handle->icon().isNull());
        QVERIFY(Win32Window::IsWindowClassRegistered());

        // The platform under test reports 96 DPI: the logical rectangle as it is.
        QCOMPARE(Win32Window::MonitorDpiNearest(QPoint(10, 10)), 96u);
        QCOMPARE(handle->framePosition(), QPoint(10, 10));
        QCOMPARE(handle->size(), QSize(1280, 720));

        ToolkitView *view = window.viewController()->view();
        QVERIFY(view != nullptr);
        // Until the application's first frame, its page background (its theme's page colour).
        QCOMPARE(view->color(), QColor::fromRgba(0xff1b1b21));
        QWindow *child = view->GetNativeWindow();
        QCOMPARE(child->parent(), handle);
        // The child fills the client area exactly; its geometry uses the same coordinates as
        // GetClientArea.
        QCOMPARE(child->geometry(), window.GetClientArea());
        // The view's size follows its native window asynchronously, hence the retrying compare.
        QTRY_COMPARE(view->size(), window.GetClientArea().size());

        QVERIFY(waitForApplication(window));
        const QJsonObject record = readRecord();
        QCOMPARE(record[u"argumentsUtf8Hex"_s].toArray(),
                 QJsonArray({u"61"_s, u"c3a9"_s, QString()}));
        QVERIFY(record[u"hasEngine"_s].toBool());
        QTRY_COMPARE_WITH_TIMEOUT(view->status(), QQuickView::Ready, 5000);
        QVERIFY(view->rootObject() != nullptr);
    }

    // Read on the loader thread while the window is made; the component reading it goes after.
    void engineReadsQtQuickAheadAndLetsGoOfIt() {
        // Making the read-ahead warning fail the test means a pass shows the read-ahead really
        // happened, rather than a silent fallback to a normal load.
        QTest::failOnWarning(QRegularExpression(u"could not be read ahead"_s));
        const QUrl qtQuickImport(u"qrc:/tavrix_desktop/QtQuickImport.qml"_s);
        // Counts the engine's QQmlComponent children that load QtQuickImport.qml. One right after
        // creation shows the read-ahead component exists; zero later shows it was released.
        const auto readers = [&qtQuickImport](QQmlEngine *engine) {
            const auto components = engine->findChildren<QQmlComponent *>();
            return std::ranges::count_if(components, [&qtQuickImport](QQmlComponent *component) {
                return component->url() == qtQuickImport;
            });
        };
        HostWindow window(testProject());
        QVERIFY(createMainWindow(window));
        QQmlEngine *engine = window.viewController()->engine()->qmlEngine();
        // Checked straight after creation, before any events run, while the read-ahead component
        // is still held.
        QCOMPARE(readers(engine), 1);
        QTRY_COMPARE(readers(engine), 0);
        QVERIFY(waitForApplication(window));
        QTRY_COMPARE_WITH_TIMEOUT(window.viewController()->view()->status(), QQuickView::Ready,
                                  5000);
    }

    void registersTheSevenPluginsInOrder() {
        HostWindow window(testProject());
        QVERIFY(createMainWindow(window));
        QVERIFY(waitForApplication(window));
        QStringList expected;
        for (const PluginRegistration &plugin : PluginsInRegistrationOrder())
            expected.append(QString::fromLatin1(plugin.registrationName));
        // Pins the length of PluginsInRegistrationOrder, so adding or removing a plugin without
        // updating this test fails here.
        QCOMPARE(expected.size(), 7);
        // The application saw all seven: they were registered before its entry point ran.
        const QJsonObject record = readRecord();
        // QJsonArray compares element by element, so the same names registered in a different
        // order also fail.
        QCOMPARE(record[u"registrationNames"_s].toArray(), QJsonArray::fromStringList(expected));
        QCOMPARE(window.viewController()->engine()->pluginRegistry().registrationNames(), expected);
    }

    void missingApplicationLibraryFailsWithoutAWindowOnScreen() {
        HostWindow window(ProjectDescriptor(u"no_such_data"_s));
        // Expected messages must be registered before the call that emits them; each pattern
        // absorbs one critical message.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"No application library at"_s));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"could not be created"_s));
        QVERIFY(!createMainWindow(window));
        // After a failed creation the native window object exists but was never shown, and neither
        // the engine nor the view was built.
        QVERIFY(window.GetHandle() != nullptr);
        QVERIFY(!window.GetHandle()->isVisible());
        QVERIFY(window.viewController()->engine() == nullptr);
        QVERIFY(window.viewController()->view() == nullptr);
    }

    void missingEntryPointFails() {
        ProjectDescriptor project = testProject();
        // Same library as testProject with only the entry point name changed, so the failure
        // isolates that name.
        project.entrypoint = "no_such_entry_point";
        HostWindow window(project);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"has no entry point"_s));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"could not be created"_s));
        QVERIFY(!createMainWindow(window));
        QVERIFY(!window.GetHandle()->isVisible());
    }

    void closingWithoutQuitLeavesTheLoopRunning() {
        HostWindow window(testProject());
        QVERIFY(createMainWindow(window));
        // The close is accepted and the handle is released at once. With quit-on-close left unset,
        // nothing is posted to the event loop.
        QVERIFY(window.GetHandle()->close());
        QVERIFY(window.GetHandle() == nullptr);
        QEventLoop loop;
        // Exit code 2 tells this timer's exit apart from the 0 that a posted quit would give.
        QTimer::singleShot(50, &loop, [&loop] { loop.exit(2); });
        QCOMPARE(loop.exec(), 2);
    }

    void refusingApplicationClosesTheWindow() {
        // Read by the test application; init unsets it, so only this test sees a refusal.
        qputenv("TAVRIX_TEST_APP_REFUSE", "1");
        HostWindow window(testProject());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"refused to start"_s));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"did not start"_s));
        // Creation itself still succeeds; the refusal arrives later, after the application's
        // start, hence the retrying check on hasApplicationFailed.
        QVERIFY(createMainWindow(window));
        QTRY_VERIFY_WITH_TIMEOUT(window.hasApplicationFailed(), 5000);
        QVERIFY(window.GetHandle() == nullptr);
        QVERIFY(readRecord()[u"refused"_s].toBool());
    }

    void eventsReachTheEngineFirst() {
        HostWindow window(testProject());
        QVERIFY(createMainWindow(window));
        int closeEventsSeen = 0;
        window.viewController()->engine()->RegisterTopLevelWindowEventDelegate(
            [&closeEventsSeen](QEvent *event) -> std::optional<bool> {
                if (event->type() != QEvent::Close)
                    return std::nullopt;
                ++closeEventsSeen;
                event->ignore();
                return true;
            });
        // Refused because the delegate ignored the event; a count of exactly one shows the engine
        // saw the close once, and the window stays up.
        QVERIFY(!window.GetHandle()->close());
        QCOMPARE(closeEventsSeen, 1);
        QVERIFY(window.GetHandle() != nullptr);
        QVERIFY(window.GetHandle()->isVisible());
        QVERIFY(window.viewController() != nullptr);
    }

    void fontChangeReloadsTheSystemFonts() {
        HostWindow window(testProject());
        QVERIFY(createMainWindow(window));
        ToolkitEngine *engine = window.viewController()->engine();
        QSignalSpy reloaded(engine, &ToolkitEngine::systemFontsReloaded);
        QEvent fontChange(QEvent::ApplicationFontChange);
        // sendEvent is synchronous, so the counts can be checked without waiting.
        QGuiApplication::sendEvent(window.GetHandle(), &fontChange);
        QCOMPARE(reloaded.count(), 1);
        QCOMPARE(engine->systemFontReloadCount(), 1);
    }

    void childViewFollowsTheClientAreaAndTakesTheFocus() {
        HostWindow window(testProject());
        QVERIFY(createMainWindow(window));
        QWindow *handle = window.GetHandle();
        ToolkitView *view = window.viewController()->view();
        QWindow *child = view->GetNativeWindow();
        handle->resize(900, 640);
        // The child sits at the client area's origin and takes the new size; both update
        // asynchronously.
        QTRY_COMPARE(child->geometry(), QRect(0, 0, 900, 640));
        QTRY_COMPARE(view->size(), QSize(900, 640));

        // Activating the window hands the keyboard on to the application's own window inside it.
        QWindow other;
        // Another window takes the focus first, so the final check shows reactivation moved the
        // focus rather than it never having left.
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &other);
        handle->requestActivate();
        // The focus lands on the view itself, not on the outer top-level window.
        QTRY_COMPARE(QGuiApplication::focusWindow(), view);
    }

    void windowClassStaysWhileAnyWindowObjectLives() {
        // Needs every window object from earlier tests to have been destroyed already; a survivor
        // would break the counts below.
        QVERIFY(Win32Window::ActiveInstanceCount() == 0);
        auto first = std::make_unique<Win32Window>();
        auto second = std::make_unique<Win32Window>();
        // The count rises on construction, before any window is created.
        QCOMPARE(Win32Window::ActiveInstanceCount(), 2);
        QVERIFY(first->CreateTopLevelWindow(u"first"_s, QPoint(10, 10), QSize(200, 100)));
        QVERIFY(second->CreateTopLevelWindow(u"second"_s, QPoint(20, 20), QSize(200, 100)));
        QVERIFY(Win32Window::IsWindowClassRegistered());
        first.reset();
        // The surviving second object keeps the class registered; only the last destruction
        // unregisters it.
        QVERIFY(Win32Window::IsWindowClassRegistered());
        second.reset();
        QCOMPARE(Win32Window::ActiveInstanceCount(), 0);
        QVERIFY(!Win32Window::IsWindowClassRegistered());
    }

    void secondCreationReplacesTheFirstWindow() {
        Win32Window window;
        QVERIFY(window.CreateTopLevelWindow(u"one"_s, QPoint(10, 10), QSize(200, 100)));
        // QPointer becomes null when its QWindow is destroyed, which shows the second creation
        // deleted the first window rather than keeping it alive.
        QPointer<QWindow> first = window.GetHandle();
        QVERIFY(window.CreateTopLevelWindow(u"two"_s, QPoint(10, 10), QSize(200, 100)));
        QVERIFY(first.isNull());
        QCOMPARE(window.GetHandle()->title(), u"two"_s);
    }

    // Last: once the loop was told to end, Qt ends every later event loop of the thread at once.
    void closingDestroysTheEngineAndEndsTheLoopWithZero() {
        HostWindow window(testProject());
        QVERIFY(createMainWindow(window));
        QVERIFY(waitForApplication(window));
        // Set only once the application runs, so the close below takes the full shutdown path and
        // posts a quit.
        window.SetQuitWhenClosed(true);

        QVERIFY(window.GetHandle()->close());
        // The close tears down the view controller and the window before returning.
        QVERIFY(window.viewController() == nullptr);
        QVERIFY(window.GetHandle() == nullptr);
        QVERIFY(readRecord()[u"exited"_s].toBool());
        // Off the screen before the application was shut down, not after.
        QCOMPARE(readRecord()[u"windowVisibleAtExit"_s].toBool(true), false);

        // The quit is posted: the next event loop ends with exit code 0.
        QEventLoop loop;
        // A fallback: if the quit never arrives, the loop ends after 5 seconds with 2 instead of
        // hanging.
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(2); });
        QCOMPARE(loop.exec(), 0);
    }
};

QTEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"
