/*
 * Keeps a window's frame in step with the desktop's light or dark preference, read from the
 * settings portal over the session D-Bus. `applyDesktopColorScheme` reads the preference once,
 * asynchronously, and applies it when the reply arrives. DesktopColorSchemeWatcher, a child of the
 * window, listens for the portal's SettingChanged signal and only posts a ThemeChange event to the
 * window. `ApplyDarkFrame` records the choice in a dynamic property that `DarkFrameOf` reads back.
 * A TopLevelWindow also gets a matching background colour.
 */
#include "system_theme.h"

#include <QCoreApplication>
#include <QEvent>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include "top_level_window.h"

using namespace Qt::StringLiterals;

namespace {

// A dynamic property; until the first `ApplyDarkFrame` it is unset, and `DarkFrameOf` gives none.
const char *const darkFrameProperty = "tavrixDarkFrame";
constexpr QRgb darkBackground = 0xff121212;
constexpr QRgb lightBackground = 0xfff5f5f5;

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;
const QString appearanceNamespace = u"org.freedesktop.appearance"_s;
const QString colorSchemeKey = u"color-scheme"_s;

// The portal wraps the value in one variant, or two for the older Read call.
uint unwrapColorScheme(QVariant value) {
    // Unwraps any depth of nesting. For example, Read's variant(variant(1)) takes two passes to
    // reach 1. A non-number converts to 0.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.toUInt();
}

} // namespace

std::optional<bool> DarkFromPortalColorScheme(uint colorScheme) {
    // 1 maps to dark and 2 to light. Any other value, including the 0 of an unreadable reply,
    // gives none, so the frame is left as it is.
    switch (colorScheme) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

void ApplyDarkFrame(QWindow *window, bool dark) {
    if (auto *topLevel = qobject_cast<TopLevelWindow *>(window))
        topLevel->setBackground(QColor::fromRgba(dark ? darkBackground : lightBackground));
    // Set on every window, whether or not it is a TopLevelWindow.
    window->setProperty(darkFrameProperty, dark);
}

std::optional<bool> DarkFrameOf(const QWindow *window) {
    const QVariant dark = window->property(darkFrameProperty);
    if (!dark.isValid())
        return std::nullopt;
    return dark.toBool();
}

void applyDesktopColorScheme(QWindow *window) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage read =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, u"Read"_s);
    read << appearanceNamespace << colorSchemeKey;
    // Parented to the window and connected with the window as context. If the window goes before
    // the reply arrives, the watcher and the handler go with it.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), window);
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, window,
        [window](QDBusPendingCallWatcher *call) {
            // Deferred because the watcher is still emitting the signal that runs this handler.
            call->deleteLater();
            const QDBusMessage reply = call->reply();
            // An error reply or an empty one leaves the frame unchanged.
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                return;
            const auto dark =
                DarkFromPortalColorScheme(unwrapColorScheme(reply.arguments().first()));
            if (dark)
                ApplyDarkFrame(window, *dark);
        });
}

void watchSystemTheme(QWindow *window) {
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    // The parent window owns the watcher, so no handle is kept here.
    new DesktopColorSchemeWatcher(window); // a child of the window
}

DesktopColorSchemeWatcher::DesktopColorSchemeWatcher(QWindow *window)
    : QObject(window)
    , m_window(window) {
    // QtDBus finds the slot's parameter types by name; Qt 6.4 knows QDBusVariant's name only once
    // the type was registered, which nothing else has done yet on a fresh connection.
    qRegisterMetaType<QDBusVariant>();
    QDBusConnection::sessionBus().connect(portalService, portalPath, settingsInterface,
                                          u"SettingChanged"_s, this,
                                          SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

void DesktopColorSchemeWatcher::onSettingChanged(const QString &settingsNamespace,
                                                 const QString &key, const QDBusVariant &) {
    if (!m_window || settingsNamespace != appearanceNamespace || key != colorSchemeKey)
        return;
    // The new value itself is not used here; the event is posted and handled later from the
    // window's event loop.
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::ThemeChange));
}
