// The host program: opens the main window, which runs the application library from the folder
// "data" beside the program with the plug-ins registered, and runs the event loop until the window
// is closed. Exit code 0 after the window was closed, 1 when it or the engine inside it could not
// be created.

#include <QApplication>
#include <QEvent>

#include "command_line.h"
#include "embedded_local_services.h"
#include "host_window.h"
#include "project_descriptor.h"

#if defined(Q_OS_WIN)
#include "win32/win32_host.h"
#endif

using namespace Qt::StringLiterals;

int main(int argc, char *argv[]) {
#if defined(Q_OS_WIN)
    AttachParentOrDebugConsole();
    const ComApartment com;
#endif
    QApplication application(argc, argv);
    QApplication::setOrganizationName(u"Tavrix"_s);
    QApplication::setApplicationName(u"Tavrix Admin"_s);
    QApplication::setApplicationVersion(QStringLiteral(TAVRIX_VERSION_TEXT));
    // The window decides: it ends the loop once destroyed (SetQuitWhenClosed below).
    QApplication::setQuitOnLastWindowClosed(false);

    ProjectDescriptor project(u"data"_s);
    project.entrypointArguments = CommandLineArgumentsUtf8();

    // Started beside the window: their database and port are made while the application library
    // loads and the window opens. Without them the application still opens and shows its
    // connection errors.
    EmbeddedLocalServices localServices;
    localServices.BeginStartWhenNoHostedProject();

    HostWindow window(project);
    if (!window.CreateTopLevelWindow(u"Tavrix Admin"_s, QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window.SetQuitWhenClosed(true);
    // The application reads the services' addresses once its entry point runs, which the event
    // loop does first.
    localServices.FinishStart();

    const int exitCode = QApplication::exec();
    // The closed window was let go of inside its own close event; delete it before Qt goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.hasApplicationFailed() ? 1 : exitCode;
}
