#pragma once

#include <QColor>
#include <QRasterWindow>

class Win32Window;

/// The native window of a Win32Window: every event goes to the object bound to it. It paints
/// nothing but its background, which its child view covers.
class TopLevelWindow : public QRasterWindow {
    Q_OBJECT

public:
    explicit TopLevelWindow(Win32Window *owner);

    /// Cuts the window off its object, which is about to let go of it.
    void Unbind() { m_owner = nullptr; }
    [[nodiscard]] Win32Window *owner() const { return m_owner; }
    /// True while one of the window's events is being handled.
    [[nodiscard]] bool isDispatching() const { return m_dispatchDepth > 0; }
    bool defaultEvent(QEvent *event) { return QRasterWindow::event(event); }

    /// The colour painted where no child view covers the window.
    [[nodiscard]] QColor background() const { return m_background; }
    void setBackground(const QColor &background);

protected:
    bool event(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Win32Window *m_owner;
    int m_dispatchDepth = 0;
    QColor m_background;
};
