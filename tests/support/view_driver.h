#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QVariant>

// Finding, reading and driving the items of a running view as a person would: only what is
// shown counts, clicks and keys go to the real window.

QList<QQuickItem *> allItems(QQuickWindow *window);
/// What a person can see: visible with all its ancestors, of some size, inside the window.
bool isShown(QQuickWindow *window, QQuickItem *item);
QQuickItem *shownItem(QQuickWindow *window, const QString &objectName);
/// A property of a shown item; invalid while no such item is shown (views are rebuilt as data
/// arrives, so an item can be missing for a moment).
QVariant shownProperty(QQuickWindow *window, const QString &objectName, const char *property);
QQuickItem *anyItem(QQuickWindow *window, const QString &objectName);
/// The shown item of that name inside `ancestor`.
QQuickItem *shownItemIn(QQuickWindow *window, QQuickItem *ancestor, const QString &objectName);
QStringList shownTexts(QQuickWindow *window);
/// The non-empty texts shown inside `ancestor`, from the top of the scene down.
QStringList shownTextsIn(QQuickWindow *window, QQuickItem *ancestor);
QQuickItem *shownText(QQuickWindow *window, const QString &text);
QStringList missingTexts(QQuickWindow *window, const QStringList &expected);
QStringList presentTexts(QQuickWindow *window, const QStringList &unexpected);

/// Mouse events with the time of the keyboard's events: QTest's own mouse clock of Qt 6.4 runs
/// apart from it, and Qt Quick then drops some presses as stale.
void sendMouse(QQuickWindow *window, QEvent::Type type, QPointF position, Qt::MouseButtons buttons);
/// A page stack in the middle of a transition takes no input; its animations run with the
/// frames, which an offscreen window draws only when asked.
bool waitForIdlePages(QQuickWindow *window);
/// Taps an item. A button of the controls is told it was clicked, as its pointer handling would:
/// offscreen, Qt 6.4 drops the first press after a page push now and then, which a person at a
/// real screen never sees. Anything else gets real mouse events.
bool click(QQuickWindow *window, QQuickItem *item);
/// Types into a kit text field as a person would: a click into it, everything selected, the
/// text.
bool typeInto(QQuickWindow *window, QQuickItem *field, const QString &text);

/// Signs in on the shown sign-in screen with the fields and the button.
bool signInAs(QQuickWindow *window, const QString &email, const QString &password);
/// Opens the profile from the dashboard's gym avatar.
bool openProfile(QQuickWindow *window);
/// Signs out from the profile (opened first when not shown) and waits for the sign-in screen.
bool signOut(QQuickWindow *window);

/// Records the warnings of Qt and of the QML engine from `start` to `stop`, passing every message
/// on. Our own categories ("tavrix.*") log expected failures and are left out.
namespace qt_warnings {
void start();
void stop();
[[nodiscard]] const QStringList &recorded();
} // namespace qt_warnings
