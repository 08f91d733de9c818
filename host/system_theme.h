#pragma once

#include <optional>

#include <QDBusVariant>
#include <QObject>
#include <QPointer>
#include <QWindow>

/// The desktop's colour-scheme preference as the freedesktop settings portal gives it
/// (0 none, 1 dark, 2 light): true for dark, false for light, none otherwise.
[[nodiscard]] std::optional<bool> DarkFromPortalColorScheme(uint colorScheme);

/// Gives the window's frame and background the dark or the light colour.
void ApplyDarkFrame(QWindow *window, bool dark);
/// True for a dark frame, false for a light one, none while the system's default is kept.
[[nodiscard]] std::optional<bool> DarkFrameOf(const QWindow *window);

/// Reads the desktop's preference (asynchronously; the window may be gone by the answer) and
/// applies it to the window. Nothing happens where no preference can be read.
void applyDesktopColorScheme(QWindow *window);

/// Sends the window a theme-change event whenever the desktop's colour scheme changes.
void watchSystemTheme(QWindow *window);

/// Listens to the settings portal's change signal for one window.
class DesktopColorSchemeWatcher : public QObject {
    Q_OBJECT

public:
    explicit DesktopColorSchemeWatcher(QWindow *window);

private Q_SLOTS:
    void onSettingChanged(const QString &settingsNamespace, const QString &key,
                          const QDBusVariant &value);

private:
    QPointer<QWindow> m_window;
};
