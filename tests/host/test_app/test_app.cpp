// A small application library for the host's tests: it records what the host handed its entry
// point and what the window looks like, then closes the window when asked, as a user would.
//
// TAVRIX_TEST_APP_RECORD   file the record is written to (JSON)
// TAVRIX_TEST_APP_REFUSE   "1": the entry point refuses to start
// TAVRIX_TEST_APP_CLOSE    "1": close the main window once it is on screen
// TAVRIX_TEST_APP_MINIMIZE "1": minimise the main window once it is on screen, and record each
//                          state it takes from then on ("windowStates")
// TAVRIX_TEST_APP_SCREENSHOT   file a picture of the shown window is saved to
// TAVRIX_TEST_TIME_SCALE   its waits are that many times longer (tests/support/test_time.h)
//
// The local services' address is recorded once the host says the settings are final; when the
// host started the services, their root reply is recorded before closing.

#include <QDeadlineTimer>
#include <QFile>
#include <QFuture>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "tavrix/platform/app_entry.h"
#include "tavrix/platform/plugin_registry.h"
#include "test_time.h"

using namespace Qt::StringLiterals;

namespace {

QJsonObject s_record;
QFuture<void> s_settingsReady;

void writeRecord() {
    QFile file(qEnvironmentVariable("TAVRIX_TEST_APP_RECORD"));
    if (file.fileName().isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(QJsonDocument(s_record).toJson());
}

QJsonArray rectToJson(const QRect &rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

QWindow *mainWindow() {
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->title() == u"Tavrix Admin"_s)
            return window;
    }
    return nullptr;
}

// Waits (every 20 ms) until the window is on screen and the settings are final, 10 s at most at
// the test time scale, then records what it sees and closes the window.
void recordAndClose(const QDeadlineTimer &deadline) {
    QWindow *window = mainWindow();
    // The window icon comes a moment after the window: it is read off the UI thread.
    const bool isOnScreen =
        window != nullptr && window->isVisible() && window->isExposed() && !window->icon().isNull();
    if ((!isOnScreen || !s_settingsReady.isFinished()) && !deadline.hasExpired()) {
        QTimer::singleShot(20, qApp, [deadline] { recordAndClose(deadline); });
        return;
    }
    if (window != nullptr) {
        QJsonObject shown;
        shown[u"title"_s] = window->title();
        shown[u"visible"_s] = window->isVisible();
        shown[u"geometry"_s] = rectToJson(window->geometry());
        shown[u"frameGeometry"_s] = rectToJson(window->frameGeometry());
        shown[u"hasIcon"_s] = !window->icon().isNull();
        shown[u"dpi"_s] = window->screen() != nullptr ? window->screen()->logicalDotsPerInch() *
                                                            window->screen()->devicePixelRatio()
                                                      : 0.0;
        s_record[u"window"_s] = shown;
        const QString screenshot = qEnvironmentVariable("TAVRIX_TEST_APP_SCREENSHOT");
        // The window shows the view inside it.
        auto *view = window->findChild<QQuickWindow *>();
        if (!screenshot.isEmpty() && view != nullptr)
            view->grabWindow().save(screenshot);
    }
    s_record[u"settingsReady"_s] = s_settingsReady.isFinished();
    s_record[u"localServicesUrl"_s] = qEnvironmentVariable("TAVRIX_LOCAL_SERVICES_URL");
    s_record[u"localServicesFailedFolder"_s] =
        qEnvironmentVariable("TAVRIX_LOCAL_SERVICES_FAILED_FOLDER");
    const QUrl localServices(qEnvironmentVariable("TAVRIX_LOCAL_SERVICES_URL"));
    if (localServices.isEmpty()) {
        writeRecord();
        if (window != nullptr)
            window->close();
        return;
    }
    auto *network = new QNetworkAccessManager(qApp);
    // The services answer once their seed is in: as long a wait as the tests' services fixture
    // allows for it (under the sanitizers the seed takes the better part of a minute).
    network->setTransferTimeout(tavrix::test::scaledMs(120000));
    QNetworkReply *reply = network->get(QNetworkRequest(localServices));
    QObject::connect(reply, &QNetworkReply::finished, qApp, [reply, network] {
        s_record[u"localServicesReply"_s] = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        network->deleteLater();
        writeRecord();
        if (QWindow *window = mainWindow())
            window->close();
    });
}

// Waits (every 20 ms) until the window is on screen, 10 s at most at the test time scale, then
// minimises it, as a person sends a window to the task bar, and records each state it takes.
void minimizeAndFollow(const QDeadlineTimer &deadline) {
    QWindow *window = mainWindow();
    if ((window == nullptr || !window->isExposed()) && !deadline.hasExpired()) {
        QTimer::singleShot(20, qApp, [deadline] { minimizeAndFollow(deadline); });
        return;
    }
    if (window == nullptr)
        return;
    QObject::connect(window, &QWindow::windowStateChanged, qApp, [](Qt::WindowState state) {
        // Each change once, however often the platform reports it.
        QJsonArray states = s_record[u"windowStates"_s].toArray();
        const QString shown = state == Qt::WindowMinimized ? u"minimized"_s : u"shown"_s;
        if (!states.isEmpty() && states.last().toString() == shown)
            return;
        states.append(shown);
        s_record[u"windowStates"_s] = states;
        writeRecord();
    });
    window->showMinimized();
}

} // namespace

extern "C" Q_DECL_EXPORT bool tavrix_app_main(tavrix::platform::AppEntryArguments *arguments) {
    s_record = {};
    QJsonArray texts;
    for (const QString &argument : arguments->arguments)
        texts.append(QString::fromLatin1(argument.toUtf8().toHex()));
    s_record[u"argumentsUtf8Hex"_s] = texts;
    s_record[u"registrationNames"_s] =
        QJsonArray::fromStringList(arguments->plugins->registrationNames());
    s_record[u"plugins"_s] = QJsonArray::fromStringList(arguments->plugins->names());
    s_settingsReady = arguments->settingsReady;
    s_record[u"hasEngine"_s] = arguments->engine != nullptr;
    if (qEnvironmentVariable("TAVRIX_TEST_APP_REFUSE") == u"1"_s) {
        s_record[u"refused"_s] = true;
        writeRecord();
        return false;
    }
    arguments->rootView = QUrl(u"qrc:/tavrix_test_app/TestRoot.qml"_s);
    writeRecord();
    if (qEnvironmentVariable("TAVRIX_TEST_APP_MINIMIZE") == u"1"_s)
        QTimer::singleShot(
            0, qApp, [] { minimizeAndFollow(QDeadlineTimer(tavrix::test::scaledMs(10000))); });
    if (qEnvironmentVariable("TAVRIX_TEST_APP_CLOSE") == u"1"_s)
        QTimer::singleShot(0, qApp,
                           [] { recordAndClose(QDeadlineTimer(tavrix::test::scaledMs(10000))); });
    return true;
}

extern "C" Q_DECL_EXPORT void tavrix_app_exit() {
    s_record[u"exited"_s] = true;
    // The host takes its window off the screen before it shuts the application down.
    const QWindow *window = mainWindow();
    s_record[u"windowVisibleAtExit"_s] = window != nullptr && window->isVisible();
    writeRecord();
}
