#pragma once

#include <QWidget>

class Win32Window;

/// The native window of a Win32Window: every event goes to the object bound to it.
class TopLevelWindow : public QWidget {
    Q_OBJECT

public:
    explicit TopLevelWindow(Win32Window *owner);

    /// Cuts the window off its object, which is about to let go of it.
    void Unbind() { m_owner = nullptr; }
    [[nodiscard]] Win32Window *owner() const { return m_owner; }
    /// True while one of the window's events is being handled.
    [[nodiscard]] bool isDispatching() const { return m_dispatchDepth > 0; }
    bool defaultEvent(QEvent *event) { return QWidget::event(event); }

protected:
    bool event(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    Win32Window *m_owner;
    int m_dispatchDepth = 0;
};
