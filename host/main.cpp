// The host program: opens the main window, which runs the application library from the folder
// "data" beside the program with the plug-ins registered, and runs the event loop until the window
// is closed. Exit code 0 after the window was closed (or the system asked the program to end), 1
// when it or the engine inside it could not be created, or when the local services it started for
// the application could not start. A start while the program runs already for the same data
// folder brings that one's window to the front and ends at once with 0; when that one does not
// answer, the start says so in a message box and ends with 1 once it is closed; when that one
// ended meanwhile, the start runs.

#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <QWindow>

#include "command_line.h"
#include "embedded_local_services.h"
#include "host_window.h"
#include "native_host.h"
#include "project_descriptor.h"
#include "running_program_notice.h"
#include "single_instance.h"
#include "toolkit/toolkit_engine.h"

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcMain, "tavrix.host.main")

/// Brings the window to the front: out of the task bar when minimised, above the others, with
/// the keyboard.
void bringToFront(QWindow *window) {
    if (window == nullptr)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->raise();
    window->requestActivate();
}

} // namespace

int main(int argc, char *argv[]) {
    const NativeProcessScope nativeProcess;
    QGuiApplication application(argc, argv);
    QGuiApplication::setOrganizationName(u"Tavrix"_s);
    QGuiApplication::setApplicationName(u"Tavrix Admin"_s);
    QGuiApplication::setApplicationVersion(QStringLiteral(TAVRIX_VERSION_TEXT));
    // The window decides: it ends the loop once destroyed (SetQuitWhenClosed below).
    QGuiApplication::setQuitOnLastWindowClosed(false);

    // One program per data folder, decided before anything of the program's own starts. The
    // window it raises is made below; a request before then finds none, and the window shows
    // in front anyway.
    HostWindow *shownWindow = nullptr;
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const SingleInstance::Claim claim = instance.claim([&shownWindow] {
        if (shownWindow != nullptr)
            bringToFront(shownWindow->GetHandle());
    });
    if (claim == SingleInstance::Claim::RunsAlready) {
        const qint64 holder = instance.holder();
        switch (instance.askRunningToRaise()) {
        case SingleInstance::Answer::Raised:
            qCInfo(lcMain).noquote() << "Tavrix Admin runs already for this data folder (process"
                                     << holder << "): its window was brought to the front";
            return 0;
        case SingleInstance::Answer::Ended:
            qCInfo(lcMain).noquote() << "Tavrix Admin ran already for this data folder (process"
                                     << holder << ") and ended meanwhile: this start runs";
            break;
        case SingleInstance::Answer::None: {
            qCWarning(lcMain).noquote() << "Tavrix Admin runs already for this data folder (process"
                                        << holder << "): it did not answer";
            // The person is told in the language the application speaks to them.
            const QSettings preferences(QSettings::IniFormat, QSettings::UserScope, u"tavrix"_s,
                                        u"preferences"_s);
            ShowRunningProgramNotice(
                RunningProgramNotice(NoticeLanguage(preferences, QLocale::system())));
            return 1;
        }
        }
    }

    ProjectDescriptor project(u"data"_s);
    project.entrypointArguments = CommandLineArgumentsUtf8();

    EmbeddedLocalServices localServices(
        ProjectDescriptor::resolve(project.localServicesLibraryPath));
    HostWindow window(project);
    // A desktop session's log-out (SIGTERM) and Ctrl+C end the program as closing the window
    // does: off screen at once, then the application and its stores shut down in order. Handed
    // on to this thread; the context drops a request still queued when the program ends.
    QObject requestContext;
    const TerminationWatch terminationWatch([&requestContext, &window](std::string_view request) {
        QMetaObject::invokeMethod(
            &requestContext,
            [&window, name = QString::fromUtf8(request.data(), qsizetype(request.size()))] {
                qCInfo(lcMain).noquote() << "Asked to end by" << name << "- closing the window";
                if (QWindow *handle = window.GetHandle())
                    handle->close();
            },
            Qt::QueuedConnection);
    });
    if (!window.CreateTopLevelWindow(u"Tavrix Admin"_s, QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window.SetQuitWhenClosed(true);
    shownWindow = &window;
    // Started once the application library is loaded (both would wait on the same loader lock
    // otherwise), on a thread of their own, while the application loads its first views. It
    // reads their addresses only once they are exported. Without them the application still
    // opens and shows its connection errors.
    localServices.BeginStartWhenNoHostedProject();
    window.viewController()->engine()->SetSettingsReady(localServices.WhenStarted());

    const int exitCode = QGuiApplication::exec();
    shownWindow = nullptr;
    // The closed window was let go of inside its own close event; delete it before Qt goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Services the application needed and could not have fail the run as well: the window
    // said why.
    return window.hasApplicationFailed() || localServices.HasFailed() ? 1 : exitCode;
}
