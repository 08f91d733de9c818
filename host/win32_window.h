#pragma once

#include <memory>

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class QEvent;
class QWindow;
class TopLevelWindow;

/// A top-level window that is aware of the screen's DPI, hosts one child view in its client area
/// and handles the few events any such window needs. Subclasses see every event of the window
/// through HandleWindowMessage() and hook into its creation and destruction.
///
/// The native window is a QWindow the object owns; the object outlives it. Everything here runs on
/// the thread that runs the event loop.
class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    /// Creates the window with `title` at `origin` with `size` (logical pixels, scaled by the DPI
    /// of the screen nearest the origin). The window stays hidden until shown; false when the
    /// window or what OnWindowCreated() makes cannot be created. A second creation replaces the
    /// first window.
    bool CreateTopLevelWindow(const QString &title, const QPoint &origin, const QSize &size);
    void DestroyTopLevelWindow();

    /// Puts `child` into the client area, filling it, with the keyboard focus.
    void AttachChildView(QWindow *child);
    [[nodiscard]] QRect GetClientArea() const;
    /// Shows the window in its normal state; true when it was visible before.
    bool ShowNormal();
    /// When set, destroying the window ends the event loop with exit code 0.
    void SetQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }
    [[nodiscard]] QWindow *GetHandle() const;

    /// Follows the user's light or dark theme in the window's frame; nothing happens where the
    /// system offers no preference.
    static void ApplySystemTheme(QWindow *window);

    /// The DPI of the screen nearest `point` (96 at 100 %).
    [[nodiscard]] static unsigned MonitorDpiNearest(const QPoint &point);
    /// `origin` and `size` scaled by `dpi` / 96, each truncated toward zero: physical pixels.
    [[nodiscard]] static QRect ScaledGeometry(const QPoint &origin, const QSize &size,
                                              unsigned dpi);

    [[nodiscard]] static int ActiveInstanceCount();
    /// Set from the first creation until the last window object is gone.
    [[nodiscard]] static bool IsWindowClassRegistered();

protected:
    /// Every event of the window; the result is the event's result. The base handles closing,
    /// resizing, activation and theme changes and leaves the rest to DefaultWindowProc().
    virtual bool HandleWindowMessage(QEvent *event);
    /// Runs once the native window exists; false makes creation fail.
    virtual bool OnWindowCreated() { return true; }
    /// Runs before the native window is destroyed.
    virtual void OnWindowDestroyed() {}
    /// The window's own handling of `event`.
    bool DefaultWindowProc(QEvent *event);

private:
    friend class TopLevelWindow;
    static bool StaticWindowProc(TopLevelWindow *window, QEvent *event);

    bool m_quitWhenClosed = false;
    std::unique_ptr<TopLevelWindow> m_window;
    QPointer<QWindow> m_childView;
};
