/*
 * Runs the toolkit view controller inside the Win32Window client area. On creation it builds the
 * controller at the client size, watches for application failure, registers the plug-ins, attaches
 * the view and shows the window. Every event goes to the controller before the base window, and
 * the controller is let go of before the base's destroy handling runs.
 */
#include "host_window.h"

#include <QEvent>
#include <QLoggingCategory>

#include "plugin_registration.h"
#include "toolkit/toolkit_engine.h"
#include "toolkit/toolkit_view.h"

namespace {
Q_LOGGING_CATEGORY(lcHostWindow, "tavrix.host.HostWindow")
} // namespace

HostWindow::HostWindow(const ProjectDescriptor &project)
    : m_project(project) {
}

HostWindow::~HostWindow() {
    // The controller goes while this window's members and base are still whole.
    m_viewController.reset();
}

bool HostWindow::OnWindowCreated() {
    if (!Win32Window::OnWindowCreated())
        return false;
    const QRect frame = GetClientArea();
    m_viewController =
        std::make_unique<ToolkitViewController>(frame.width(), frame.height(), m_project);
    ToolkitEngine *engine = m_viewController->engine();
    // A missing engine or view fails creation, so the window is not shown.
    if (engine == nullptr || m_viewController->view() == nullptr)
        return false;

    // Queued with m_context as the context: the window is destroyed outside the engine's signal,
    // and the call is dropped once this window is gone.
    QObject::connect(
        engine, &ToolkitEngine::applicationFailed, &m_context,
        [this] {
            qCCritical(lcHostWindow) << "The application did not start; closing the window";
            m_hasApplicationFailed = true;
            DestroyTopLevelWindow();
        },
        Qt::QueuedConnection);

    RegisterAllPlugins(engine->pluginRegistry());
    AttachChildView(m_viewController->view()->GetNativeWindow());
    // Shown at once: a window that waited for the application's first frame would look hung.
    ShowNormal();
    m_viewController->ForceRedraw();
    return true;
}

void HostWindow::OnWindowDestroyed() {
    if (m_viewController) {
        // Cleared first: what the engine does on its way down must not find a half-gone controller.
        auto viewController = std::move(m_viewController);
        viewController.reset();
    }
    Win32Window::OnWindowDestroyed();
}

bool HostWindow::HandleWindowMessage(QEvent *event) {
    if (m_viewController) {
        // A result from the controller means it handled the event, and its answer is final.
        if (const auto result = m_viewController->HandleTopLevelWindowEvent(event))
            return *result;
    }
    // Font changes reload the engine's system fonts and still reach the base window.
    if (event->type() == QEvent::ApplicationFontChange && m_viewController &&
        m_viewController->engine() != nullptr)
        m_viewController->engine()->ReloadSystemFonts();
    return Win32Window::HandleWindowMessage(event);
}
