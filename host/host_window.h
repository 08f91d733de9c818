#pragma once

#include <memory>

#include <QObject>

#include "project_descriptor.h"
#include "toolkit/toolkit_view_controller.h"
#include "win32_window.h"

/// The main window: runs the engine project in its client area, with the plug-ins registered,
/// and offers every event to the engine before handling it.
class HostWindow : public Win32Window {
public:
    /// Keeps its own copy of `project`.
    explicit HostWindow(const ProjectDescriptor &project);
    ~HostWindow() override;

    /// None until the window was created, and again once it was destroyed.
    [[nodiscard]] ToolkitViewController *viewController() const { return m_viewController.get(); }
    /// True once the application's entry point refused to start; the window then closes itself.
    [[nodiscard]] bool hasApplicationFailed() const { return m_hasApplicationFailed; }

protected:
    bool HandleWindowMessage(QEvent *event) override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    ProjectDescriptor m_project;
    std::unique_ptr<ToolkitViewController> m_viewController;
    bool m_hasApplicationFailed = false;
    // Context of queued calls to this window: they are dropped with it.
    QObject m_context;
};
