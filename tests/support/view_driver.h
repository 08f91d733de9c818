#pragma once

#include <functional>
#include <initializer_list>
#include <memory>

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

class RunningApplication;
class TemporaryHome;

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
/// The popup of that name (a dialog, an alert, a menu) while it is open; null otherwise. A popup
/// is no item: its name stays on the object declared in the view, not on what it shows.
QObject *openPopup(QQuickWindow *window, const QString &objectName);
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
/// Presses a kit check box with the mouse on its box, which lies at the left of its label (a
/// selection check on a card must not run the card's own tap); false while it is not shown.
bool pressCheckBox(QQuickWindow *window, QQuickItem *check);
/// A page stack in the middle of a transition takes no input; its animations run with the
/// frames, which an offscreen window draws only when asked.
bool waitForIdlePages(QQuickWindow *window);
/// Taps an item. A button of the controls is told it was clicked, as its pointer handling would:
/// offscreen, Qt 6.4 drops the first press after a page push now and then, which a person at a
/// real screen never sees. Anything else gets real mouse events.
bool click(QQuickWindow *window, QQuickItem *item);
/// A double-click at `position` as the system delivers one: a press and a release, then the
/// second press followed by its double-click event, and the release. `betweenClicks` runs between
/// the two clicks, where the application handles the first one when it is quick (a fast request,
/// a dialog that closes); the second click is not sent when it gives false.
bool doubleClickAt(QQuickWindow *window, QPointF position,
                   const std::function<bool()> &betweenClicks = {});
/// `count` clicks at `position` as a hurried hand makes them, 40 ms apart, through the window
/// system's input: Qt itself makes every second press a double-click, as it does for a mouse.
void quickClicks(QQuickWindow *window, QPointF position, int count);
/// Types into a kit text field as a person would: a click into it, everything selected, the
/// text.
bool typeInto(QQuickWindow *window, QQuickItem *field, const QString &text);

/// The item's rectangle in the scene; empty for none.
QRectF sceneRectOf(QQuickItem *item);
/// Where a text item's letters are drawn, in the scene: the laid-out text's width and height,
/// placed by the item's padding and alignment (wider than the item when a word runs over).
QRectF paintedRectOf(QQuickItem *text);
/// What a person would find wrong with a text item: not shown, cut short (an ellipsis, a line
/// limit), letters beyond its own box or out of `frame`, or letters clipped out of sight. Empty
/// when it shows whole.
QStringList faultsOfText(QQuickWindow *window, QQuickItem *text, QQuickItem *frame = nullptr);
/// Whether all of `item` is in sight.
bool isWhollyShown(QQuickWindow *window, QQuickItem *item);
/// The shown items inside `ancestor` that `matches`, from the top of the scene down.
QList<QQuickItem *> shownInside(QQuickWindow *window, QQuickItem *ancestor,
                                const std::function<bool(QQuickItem *)> &matches);
/// How far the scrolling area stands below its top, and right of its left edge.
qreal scrolledDown(QQuickItem *area);
qreal scrolledRight(QQuickItem *area);
/// Resizes the window as a person drags its corner, and waits until the root view has the size
/// and the views are at rest.
bool resizeWindow(QQuickWindow *window, int width, int height);
bool resizeWindow(QQuickWindow *window, QSize size);
/// A data function's rows of window sizes: the column "size" (a QSize), a row "W × H" a size.
void addWindowSizeRows(std::initializer_list<QSize> sizes);
/// Switches the interface language as the profile does, the page left as it is.
bool switchLanguage(const QString &code);

/// One notch of the mouse wheel at `position` (negative turns down), then the frames until every
/// view has come to rest. Each turn is stamped a moment after the last mouse event, as a hand turns
/// a wheel: Flickable takes the wheel's speed from the events' times and ignores a turn stamped no
/// later than the event before it (unstamped events all count as the same moment). With Shift in
/// `modifiers`, as a person scrolls sideways.
void turnWheel(QQuickWindow *window, QPointF position, int delta = -120,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// The Flickable (a ListView, a GridView, a ScrollView's) that `item` scrolls in; null if none.
QQuickItem *scrollingArea(QQuickItem *item);
/// What of `item` a person can see: its scene rectangle cut by the window and every clipping
/// ancestor.
QRectF visibleRect(QQuickWindow *window, QQuickItem *item);
/// The scene point half way round section `index` of the kit's pie named "pie" inside `item`,
/// `radius` from its centre; half way across the ring when none is given. A null point when there
/// is no such pie or section.
QPointF pieSectionMiddle(QQuickItem *item, int index, qreal radius = -1);
/// Turns the wheel over the area `item` scrolls in until all of `item` is in sight (or, taller than
/// the area, its top is). False, with the reason logged, when the wheel does not get it there
/// within `timeout` milliseconds.
bool wheelIntoView(QQuickWindow *window, QQuickItem *item, int timeout = 10000);
/// Turns the wheel over `view` up to its top.
bool wheelToTop(QQuickWindow *window, QQuickItem *view, int timeout = 10000);
/// The item inside the scrolling `view` that `matches`, brought into sight with the wheel: a list
/// makes only the delegates near its viewport, so this looks from the top of the list down. Null,
/// with the reason logged, when the list has none or the wheel does not move it.
QQuickItem *wheelToItem(QQuickWindow *window, QQuickItem *view,
                        const std::function<bool(QQuickItem *)> &matches, int timeout = 15000);

/// The visible item of that name (in view or not: a form longer than its dialog), brought into
/// sight with the wheel; null, with the reason logged, when there is none or the wheel does not
/// get it there.
QQuickItem *wheelToItemNamed(QQuickWindow *window, const QString &objectName, int timeout = 10000);

/// Signs in on the shown sign-in screen with the fields and the button.
bool signInAs(QQuickWindow *window, const QString &email, const QString &password);
/// Opens the profile from the dashboard's gym avatar.
bool openProfile(QQuickWindow *window);
/// Signs out from the profile (opened first when not shown) and waits for the sign-in screen.
bool signOut(QQuickWindow *window);
/// Waits until the dashboard's menu is built for `gym` (its document read) and the pages are at
/// rest.
bool waitForDashboardOf(QQuickWindow *window, const QString &gym);
/// Opens the dashboard's page of menu entry `page` with a click on the entry, found once the pages
/// are at rest so that the entry clicked is the one shown (the menu offers some pages only once
/// the gym's document allows them). With `pageName`, true once the item of that name is shown.
bool openDashboardPage(QQuickWindow *window, int page, const QString &pageName = {});

/// Runs the application's entry point with its root view at `width` x `height`, and waits until
/// the window is exposed and active, as a person's would be; the root item, or null (the QML
/// engine's warnings say why).
QQuickItem *startShown(RunningApplication &app, int width = 1280, int height = 720);
/// Waits for the sign-in screen that a start shows and signs in on it as the demo gym's
/// administrator; true once the dashboard's menu shows.
bool signInOnStart(QQuickWindow *window);
/// Starts the application shown at 1280 x 720 and signs in as the demo gym's administrator on
/// the sign-in screen; the root item once the dashboard's menu shows, or null.
QQuickItem *startSignedIn(RunningApplication &app);
/// Grabs the window as a person sees it, the page transitions over unless `waitForPages` is
/// false, and saves it as `name`.png in the folder that TAVRIX_SCREENSHOTS names, if any. False
/// when the grab or the saving fails.
[[nodiscard]] bool screenshot(QQuickWindow *window, const QString &name, bool waitForPages = true);
/// The same for a screen shown in a language, saved as `screen`-`language`.png.
[[nodiscard]] bool screenshotIn(QQuickWindow *window, const QString &screen,
                                const QString &language);

/// Records the warnings of Qt and of the QML engine from `start` to `stop`, passing every message
/// on. Our own categories ("tavrix.*") log expected failures and are left out, and so are the few
/// notices Qt prints about its own timing when frames come late on a busy machine.
namespace qt_warnings {
void start();
void stop();
/// Whether Qt prints `message` about its own timing, which says nothing about our views.
[[nodiscard]] bool isQtTimingNotice(const QString &message);
} // namespace qt_warnings

/// The warnings of the application's QML engine and of Qt (while recorded) since the last call,
/// one a line, empty when there were none; they are forgotten, so that each test function answers
/// for its own and one warning does not fail every function after it.
[[nodiscard]] QString takeWarnings(RunningApplication &app);
/// Ends what a view test's start-up began: the application (its window and services), the
/// recording of Qt's warnings, then the temporary home it ran in.
void stopShown(std::unique_ptr<RunningApplication> &app, std::unique_ptr<TemporaryHome> &home);
