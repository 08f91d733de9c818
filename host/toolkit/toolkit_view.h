#pragma once

#include <QPointer>
#include <QQuickView>

class QWidget;
class ToolkitEngine;

/// The view the engine draws the application into: a Qt Quick window showing the root view that
/// the application's entry point named, sized to its container, which fills the parent's client
/// area. Drawn by the scene graph straight into its own surface, without a widget copy between.
class ToolkitView : public QQuickView {
    Q_OBJECT

public:
    /// A view of `size` (device-independent pixels) over the engine's QML engine.
    ToolkitView(ToolkitEngine &engine, const QSize &size);

    /// The widget to put into the window: a container that owns this view from then on.
    [[nodiscard]] QWidget *GetNativeWindow();

private:
    void showRootView(const QUrl &rootView);

    QPointer<QWidget> m_container;
    QSize m_initialSize;
};
