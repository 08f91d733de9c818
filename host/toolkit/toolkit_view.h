#pragma once

#include <QQuickWidget>

class ToolkitEngine;

/// The view the engine draws the application into: a child-capable widget showing the root view
/// that the application's entry point named, sized to its parent's client area.
class ToolkitView : public QQuickWidget {
    Q_OBJECT

public:
    /// A view of `size` (device-independent pixels) over the engine's QML engine.
    ToolkitView(ToolkitEngine &engine, const QSize &size);

    /// The widget to put into the window.
    [[nodiscard]] QWidget *GetNativeWindow() { return this; }

private:
    void showRootView(const QUrl &rootView);
};
