#pragma once

#include <memory>
#include <optional>

#include <QPointer>

#include "project_descriptor.h"
#include "toolkit_view.h"

class QEvent;
class ToolkitEngine;

/// Creates and owns the engine for a project and the view it draws into. When the engine or the
/// view cannot be made, engine() or view() is null and the controller does nothing.
class ToolkitViewController {
public:
    /// A view of `width` × `height` device-independent pixels; the engine starts the application
    /// on the next turn of the event loop.
    ToolkitViewController(int width, int height, const ProjectDescriptor &project);
    ~ToolkitViewController();
    ToolkitViewController(const ToolkitViewController &) = delete;
    ToolkitViewController &operator=(const ToolkitViewController &) = delete;

    [[nodiscard]] ToolkitEngine *engine() const { return m_engine.get(); }
    [[nodiscard]] ToolkitView *view() const { return m_view.data(); }

    /// Offers an event of the top-level window; a value ends its handling with that result.
    [[nodiscard]] std::optional<bool> HandleTopLevelWindowEvent(QEvent *event);
    /// Asks for a new frame at once.
    void ForceRedraw();

private:
    std::unique_ptr<ToolkitEngine> m_engine;
    // Owned here, but parented into the window once attached: a QPointer notices if the window
    // took it down first.
    QPointer<ToolkitView> m_view;
};
