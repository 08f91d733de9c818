#include "toolkit_view_controller.h"

#include "toolkit_engine.h"

ToolkitViewController::ToolkitViewController(int width, int height,
                                             const ProjectDescriptor &project)
    : m_engine(ToolkitEngine::Create(project)) {
    if (!m_engine)
        return;
    m_view = new ToolkitView(*m_engine, QSize(width, height)); // deleted in the destructor
    m_engine->Run();
}

ToolkitViewController::~ToolkitViewController() {
    // The view's items belong to the application, which the engine shuts down: the view goes first.
    delete m_view.data();
    m_engine.reset();
}

std::optional<bool> ToolkitViewController::HandleTopLevelWindowEvent(QEvent *event) {
    if (!m_engine)
        return std::nullopt;
    return m_engine->ProcessTopLevelWindowEvent(event);
}

void ToolkitViewController::ForceRedraw() {
    if (m_view)
        m_view->update();
}
