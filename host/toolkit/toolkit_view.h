#pragma once

#include <QPointer>
#include <QQuickView>

class ToolkitEngine;

/// The view the engine draws the application into: a Qt Quick window showing the root view that
/// the application's entry point named, a child window filling the parent's client area. Drawn
/// by the scene graph straight into its own surface.
class ToolkitView : public QQuickView {
    Q_OBJECT

public:
    /// A view of `size` (device-independent pixels) over the engine's QML engine.
    ToolkitView(ToolkitEngine &engine, const QSize &size);

    /// The window to put into the top-level window, which owns it from then on: the view itself.
    [[nodiscard]] QWindow *GetNativeWindow() { return this; }

private:
    void showRootView(const QUrl &rootView);
};
