/*
 * Drives a running QML window from tests the way a person would. It finds items by walking the
 * whole item tree from the window's content item, and decides what counts as shown: visible,
 * non-empty, not transparent and at least partly in the window. It then sends synthetic mouse,
 * wheel and key events to the window. Mouse and wheel events take their timestamps from one shared
 * pointer clock, which wheel turns and quick clicks push ahead so that later events never look
 * stale or merge into earlier clicks. The scrolling helpers learn each area's wheel response from
 * its own turns and keep turning until an item is in sight or a scaled timeout passes, logging why
 * they gave up. A message handler records outside warnings between qt_warnings::start and stop,
 * and takeWarnings drains them together with the QML engine's errors.
 */
#include "view_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/interface_language.h"
#include "running_application.h"
#include "temporary_home.h"
#include "test_time.h"

using namespace Qt::StringLiterals;

namespace {

// Not among the warnings a view test refuses: it says why a test's step failed.
Q_LOGGING_CATEGORY(lcViewDriver, "tavrix.test.views")

void collectItems(QQuickItem *item, QList<QQuickItem *> &items) {
    // Depth-first pre-order: a parent comes before its children, and children keep childItems()
    // order, so "first match" in the finders below means first in this order.
    items.append(item);
    for (auto *child : item->childItems())
        collectItems(child, items);
}

// An item counts as inside itself. The walk follows parentItem links, not QObject parents.
bool isInside(QQuickItem *item, QQuickItem *ancestor) {
    for (QQuickItem *parent = item; parent != nullptr; parent = parent->parentItem()) {
        if (parent == ancestor)
            return true;
    }
    return false;
}

} // namespace

// Collected afresh on each call, so callers always see the tree as it is now, content item
// included.
QList<QQuickItem *> allItems(QQuickWindow *window) {
    QList<QQuickItem *> items;
    collectItems(window->contentItem(), items);
    return items;
}

// Clipping by ancestors is not considered here; visibleRect does that. An item scrolled out of a
// clipping list but still inside the window counts as shown.
bool isShown(QQuickWindow *window, QQuickItem *item) {
    if (!item->isVisible() || item->width() <= 0 || item->height() <= 0 || item->opacity() <= 0)
        return false;
    // mapRectToScene applies every ancestor's position and transform. For example, an item
    // scrolled 500 px above the window maps to a negative y and drops out once its bottom is above
    // 0.
    const QRectF inScene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return inScene.intersects(QRectF(0, 0, window->width(), window->height()));
}

// Hidden or off-window items with the same name are skipped, so the first shown one in tree order
// answers.
QQuickItem *shownItem(QQuickWindow *window, const QString &objectName) {
    for (auto *item : allItems(window)) {
        if (item->objectName() == objectName && isShown(window, item))
            return item;
    }
    return nullptr;
}

// Gives an invalid QVariant when no such item is shown, so toString() on the result gives an empty
// string.
QVariant shownProperty(QQuickWindow *window, const QString &objectName, const char *property) {
    auto *item = shownItem(window, objectName);
    return item ? item->property(property) : QVariant();
}

// Unlike shownItem, this also returns hidden and off-window items.
QQuickItem *anyItem(QQuickWindow *window, const QString &objectName) {
    for (auto *item : allItems(window)) {
        if (item->objectName() == objectName)
            return item;
    }
    return nullptr;
}

// Popups are QObjects rather than items in the visual tree, so they are looked for among the
// QObject children of every item, and only those whose visible property is true count.
QObject *openPopup(QQuickWindow *window, const QString &objectName) {
    for (auto *item : allItems(window)) {
        for (QObject *child : item->children()) {
            if (child->objectName() == objectName && child->inherits("QQuickPopup") &&
                child->property("visible").toBool())
                return child;
        }
    }
    return nullptr;
}

// A null ancestor gives null rather than a search of the whole window.
QQuickItem *shownItemIn(QQuickWindow *window, QQuickItem *ancestor, const QString &objectName) {
    if (ancestor == nullptr)
        return nullptr;
    for (auto *item : allItems(window)) {
        if (item->objectName() == objectName && isShown(window, item) && isInside(item, ancestor))
            return item;
    }
    return nullptr;
}

// Only a "text" property that holds a non-empty QString counts. The list is in tree order, not
// screen order.
QStringList shownTexts(QQuickWindow *window) {
    QStringList texts;
    for (auto *item : allItems(window)) {
        if (!isShown(window, item))
            continue;
        const QVariant text = item->property("text");
        if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
            texts.append(text.toString());
    }
    return texts;
}

// Sorted top to bottom by the scene y of each item's origin. stable_sort keeps tree order for
// items on one row, so two labels both at y 40 stay in tree order.
QStringList shownTextsIn(QQuickWindow *window, QQuickItem *ancestor) {
    QList<QQuickItem *> items;
    if (ancestor == nullptr)
        return {};
    for (auto *item : allItems(window)) {
        const QVariant text = item->property("text");
        if (isInside(item, ancestor) && isShown(window, item) &&
            text.typeId() == QMetaType::QString && !text.toString().isEmpty())
            items.append(item);
    }
    std::stable_sort(items.begin(), items.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    QStringList texts;
    for (auto *item : items)
        texts.append(item->property("text").toString());
    return texts;
}

// Compares the whole text exactly, not a part of it.
QQuickItem *shownText(QQuickWindow *window, const QString &text) {
    for (auto *item : allItems(window)) {
        if (isShown(window, item) && item->property("text").toString() == text)
            return item;
    }
    return nullptr;
}

// Each expected text not shown now, in the order given. A text listed twice in expected is
// reported twice.
QStringList missingTexts(QQuickWindow *window, const QStringList &expected) {
    const QStringList shown = shownTexts(window);
    QStringList missing;
    for (const auto &text : expected) {
        if (!shown.contains(text))
            missing.append(text);
    }
    return missing;
}

// The reverse of missingTexts: which of the unwanted texts are on screen now.
QStringList presentTexts(QQuickWindow *window, const QStringList &unexpected) {
    const QStringList shown = shownTexts(window);
    QStringList present;
    for (const auto &text : unexpected) {
        if (shown.contains(text))
            present.append(text);
    }
    return present;
}

namespace {

// How far the wheel's turns have moved the pointer's clock on past the real one.
quint64 s_pointerClockAhead = 0;

// The clock starts at the first call and adds a million ms plus however far wheel turns and quick
// clicks have pushed it. For example, 250 ms after the first call with 400 ms ahead, it gives
// 1000650.
quint64 pointerTime() {
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return static_cast<quint64>(clock.elapsed()) + 1000000 + s_pointerClockAhead;
}

} // namespace

void sendMouse(QQuickWindow *window, QEvent::Type type, QPointF position,
               Qt::MouseButtons buttons) {
    // The changing button is Left for every type but a move. buttons is the state after the event,
    // so a release passes NoButton.
    QMouseEvent event(type, position, position, window->mapToGlobal(position),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    // Stamped from the shared clock, so these events stay ordered after wheel turns and
    // quickClicks.
    event.setTimestamp(pointerTime());
    QCoreApplication::sendEvent(window, &event);
}

// Presses at most 13 px in from the left edge, at mid height, so a wide check box is pressed near
// its left end rather than its middle; a 200-wide item is hit at x 13. Returns false, sending
// nothing, when the item is not shown.
bool pressCheckBox(QQuickWindow *window, QQuickItem *check) {
    if (!check || !isShown(window, check))
        return false;
    const QPointF centre =
        check->mapToScene(QPointF(std::min(check->width() / 2, 13.0), check->height() / 2));
    // Moves to the point first, so hover state is already there when the press arrives.
    sendMouse(window, QEvent::MouseMove, centre, Qt::NoButton);
    sendMouse(window, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, centre, Qt::NoButton);
    return true;
}

// Each check renders a frame, then looks for any StackView still busy. Gives true once none is,
// and false after 5 s scaled.
bool waitForIdlePages(QQuickWindow *window) {
    return QTest::qWaitFor(
        [window] {
            (void)window->grabWindow();
            for (auto *item : allItems(window)) {
                if (item->inherits("QQuickStackView") && item->property("busy").toBool())
                    return false;
            }
            return true;
        },
        tavrix::test::scaledMs(5000));
}

// A button, or an item inside one, gets its nearest button ancestor's clicked signal emitted
// directly instead of mouse events, and only if that button is enabled. Other items get a move, a
// press and a release at their centre, with no check that they are shown.
bool click(QQuickWindow *window, QQuickItem *item) {
    if (!item || !waitForIdlePages(window))
        return false;
    for (QQuickItem *button = item; button; button = button->parentItem()) {
        if (button->inherits("QQuickAbstractButton"))
            return button->isEnabled() && QMetaObject::invokeMethod(button, "clicked");
    }
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    sendMouse(window, QEvent::MouseMove, centre, Qt::NoButton);
    sendMouse(window, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, centre, Qt::NoButton);
    return true;
}

// betweenClicks runs after the first click, for example to wait for its effect; returning false
// stops before the second. The second click sends press, double-click and release, in that order.
bool doubleClickAt(QQuickWindow *window, QPointF position,
                   const std::function<bool()> &betweenClicks) {
    if (!waitForIdlePages(window))
        return false;
    sendMouse(window, QEvent::MouseMove, position, Qt::NoButton);
    sendMouse(window, QEvent::MouseButtonPress, position, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, position, Qt::NoButton);
    if (betweenClicks && !betweenClicks())
        return false;
    sendMouse(window, QEvent::MouseButtonPress, position, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonDblClick, position, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, position, Qt::NoButton);
    return true;
}

// Goes straight to the window system interface with explicit timestamps 40 ms apart, so count
// clicks arrive as rapid multi-clicks. Three clicks use times t to t+200, and the shared clock
// then moves on by 2·40·3 + 1000 = 1240 ms.
void quickClicks(QQuickWindow *window, QPointF position, int count) {
    constexpr int step = 40;
    const QPointF global = window->mapToGlobal(position);
    auto time = static_cast<int>(pointerTime());
    for (int i = 0; i < count; ++i) {
        qt_handleMouseEvent(window, position, global, Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, Qt::NoModifier, time);
        time += step;
        qt_handleMouseEvent(window, position, global, Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, Qt::NoModifier, time);
        time += step;
    }
    // The pointer's clock moves on past these clicks and the double-click time, so that the
    // next event is neither stale nor the second click of these.
    s_pointerClockAhead += quint64(2 * step * count) + 1000;
    // Delivers the queued events before returning.
    QCoreApplication::processEvents();
}

// Clicks the field to focus it, selects all and deletes, then types key by key. Returns true only
// when the field's text then equals text exactly.
bool typeInto(QQuickWindow *window, QQuickItem *field, const QString &text) {
    if (!field || !click(window, field))
        return false;
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Delete);
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
    return field->property("text").toString() == text;
}

namespace {

// The item's own rectangle in scene coordinates, ignoring clipping.
QRectF sceneRect(const QQuickItem *item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Gives the quoted object name, or the class name when the item has none, for log lines.
QString describe(const QQuickItem *item) {
    const QString name = item->objectName();
    return name.isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                          : u"\"%1\""_s.arg(name);
}

QString describeRect(const QRectF &rect) {
    return u"y %1 to %2"_s.arg(rect.top()).arg(rect.bottom());
}

/// What a person would want to know of a scrolling area that does not get where it should.
QString describeArea(QQuickItem *area) {
    return u"%1 (interactive %2, contentY %3, contentHeight %4, height %5, atYBeginning %6, "
           "atYEnd %7)"_s.arg(describe(area))
               .arg(area->property("interactive").toBool())
               .arg(area->property("contentY").toReal())
               .arg(area->property("contentHeight").toReal())
               .arg(area->height())
               .arg(area->property("atYBeginning").toBool())
               .arg(area->property("atYEnd").toBool());
}

/// The frames until no view glides any more.
bool waitForViewsAtRest(QQuickWindow *window) {
    // moving covers both dragging and flicking. Gives up after 3 s scaled, and turnWheel ignores
    // the result.
    return QTest::qWaitFor(
        [window] {
            (void)window->grabWindow();
            for (auto *item : allItems(window)) {
                if (item->inherits("QQuickFlickable") && item->property("moving").toBool())
                    return false;
            }
            return true;
        },
        tavrix::test::scaledMs(3000));
}

/// `view` itself when it scrolls, else the first scrolling area inside it (a ScrollView's).
QQuickItem *flickableOf(QQuickItem *view) {
    // Null passes through as null. Since the search is pre-order, the first flickable found has no
    // flickable between it and view.
    if (view == nullptr || view->inherits("QQuickFlickable"))
        return view;
    QList<QQuickItem *> items;
    collectItems(view, items);
    for (auto *item : items) {
        if (item->inherits("QQuickFlickable"))
            return item;
    }
    return nullptr;
}

// A scrolling area turns the wheel into a flick: its speed grows with the notches of one turn and
// its way with the square of the speed, and it depends on how the area was moving before, so one
// turn of n notches goes about k·n² pixels for a k of the area's own. Each area keeps the largest
// k it has shown (as a property of its own), and a turn takes the most notches that this k says
// stay within the way: a turn rather falls short than flies past what it brings into view (past
// the cache of a list, which then destroys that item).
constexpr char wheelPixelsProperty[] = "_tavrixTestWheelPixels";

/// The largest pixels per notch squared that `area` has moved; 0 before its first turn.
qreal wheelPixels(const QQuickItem *area) {
    // A missing property reads as an invalid QVariant, whose toReal() is 0, which is why an area
    // never turned reads as 0.
    return area->property(wheelPixelsProperty).toReal();
}

/// The notches of one turn for `distance` pixels over `area`: one while the area is unknown.
int notchesFor(const QQuickItem *area, qreal distance) {
    // Inverts distance ≈ k·n² as n = sqrt(distance / k), rounded down so the turn falls short. For
    // example, 900 px with k 25 gives 6 notches, and 10 px gives 0, raised to 1; never more than
    // 8.
    const qreal pixels = wheelPixels(area);
    if (pixels <= 0)
        return 1;
    return std::clamp(int(std::sqrt(std::abs(distance) / pixels)), 1, 8);
}

/// Where the wheel reaches `area` itself: the middle of what is seen of it, or, where another
/// scrolling area inside it (a document's pages) lies there and would take the wheel, a point
/// near its left or right edge beside that one.
QPointF wheelPoint(QQuickWindow *window, QQuickItem *area) {
    // Tries the centre, then 8 px in from the left and from the right at mid height. The first
    // point not covered by a shown inner scrolling area wins, and the centre is the fallback.
    const QRectF view = visibleRect(window, area);
    QList<QRectF> inner;
    QList<QQuickItem *> items;
    collectItems(area, items);
    for (auto *item : items) {
        if (item != area && item->inherits("QQuickFlickable") && isShown(window, item))
            inner.append(visibleRect(window, item));
    }
    const qreal middle = view.center().y();
    for (const QPointF point :
         {view.center(), QPointF(view.left() + 8, middle), QPointF(view.right() - 8, middle)}) {
        if (std::none_of(inner.cbegin(), inner.cend(),
                         [&point](const QRectF &rect) { return rect.contains(point); }))
            return point;
    }
    return view.center();
}

/// One turn of the wheel over `area` for about `distance` pixels (positive scrolls down); false,
/// with the reason logged, when the area has not moved after a few turns.
bool turnOver(QQuickWindow *window, QQuickItem *area, qreal distance, int &stillTurns,
              const QString &goal) {
    const bool down = distance > 0;
    const int notches = notchesFor(area, distance);
    const qreal before = area->property("contentY").toReal();
    // One notch is 120 units of angle delta. A negative y delta scrolls content down, so going
    // down uses -120 per notch.
    turnWheel(window, wheelPoint(window, area), (down ? -120 : 120) * notches);
    // turnWheel waits for the views to stop gliding, so this reads where the turn ended.
    const qreal moved = std::abs(area->property("contentY").toReal() - before);
    const bool atBound = area->property(down ? "atYEnd" : "atYBeginning").toBool();
    if (moved > 0.5) {
        // A turn stopped by the bound went less far than it would have: still a lower bound.
        const qreal pixels = moved / (notches * notches);
        // Only a larger k is kept. For example, 3 notches that moved 450 px give 450 / 9 = 50,
        // which replaces any smaller k.
        if (pixels > wheelPixels(area))
            area->setProperty(wheelPixelsProperty, pixels);
        stillTurns = 0;
        return true;
    }
    // A turn that moves nothing is allowed twice in a row, and the third gives up; any movement
    // resets the count to 0.
    if (++stillTurns < 3)
        return true;
    // The message tells a stop at the area's bound apart from an area that does not move at all.
    qCWarning(lcViewDriver).noquote()
        << (atBound ? u"The wheel has reached the %1 of %2 before %3."_s.arg(
                          down ? u"end"_s : u"top"_s, describeArea(area), goal)
                    : u"The wheel does not move %1 towards %2."_s.arg(describeArea(area), goal));
    return false;
}

} // namespace

// Pushes the pointer clock 200 ms ahead before stamping, so turns sent in quick succession still
// have rising timestamps. Sends only an angle delta, then waits until every flickable stops
// moving.
void turnWheel(QQuickWindow *window, QPointF position, int delta, Qt::KeyboardModifiers modifiers) {
    s_pointerClockAhead += 200;
    QWheelEvent event(position, window->mapToGlobal(position), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    event.setTimestamp(pointerTime());
    QCoreApplication::sendEvent(window, &event);
    (void)waitForViewsAtRest(window);
}

// Starts at the parent, so a flickable item gets the area enclosing it, not itself. Null in gives
// null.
QQuickItem *scrollingArea(QQuickItem *item) {
    for (QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable"))
            return up;
    }
    return nullptr;
}

// Intersects the window with the item's own rectangle and with each clipping ancestor's. An item
// scrolled out of a clipping list comes back empty, and ancestors that do not clip are ignored.
QRectF visibleRect(QQuickWindow *window, QQuickItem *item) {
    QRectF visible(0, 0, window->width(), window->height());
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->clip() || up == item)
            visible &= sceneRect(up);
    }
    return visible;
}

// Breadth-first from item, which is included, for the first item named "pie". Its drawnSections
// list gives each section's start and sweep in degrees.
QPointF pieSectionMiddle(QQuickItem *item, int index, qreal radius) {
    QQuickItem *pie = nullptr;
    QList<QQuickItem *> items{item};
    while (!items.isEmpty() && !pie) {
        QQuickItem *next = items.takeFirst();
        if (next && next->objectName() == u"pie"_s)
            pie = next;
        else if (next)
            items.append(next->childItems());
    }
    const QVariantList drawn = pie ? pie->property("drawnSections").toList() : QVariantList();
    // No pie, or an index out of range, gives a null point.
    if (index < 0 || index >= drawn.size())
        return {};
    const QVariantMap section = drawn[index].toMap();
    // The angle of the section's middle is measured clockwise from twelve o'clock, so sin gives x
    // and -cos gives y, since scene y grows downwards. For example, start 0 with sweep 180 gives
    // 90°, a point radius px to the right of the centre.
    const qreal angle =
        (section[u"start"_s].toReal() + section[u"sweep"_s].toReal() / 2) * M_PI / 180;
    // A negative radius picks the middle of the ring, halfway between the inner and outer radius.
    if (radius < 0)
        radius =
            (pie->property("innerRadius").toReal() + pie->property("outerRadius").toReal()) / 2;
    const QPointF centre = pie->mapToScene(QPointF(pie->width() / 2, pie->height() / 2));
    return centre + QPointF(std::sin(angle), -std::cos(angle)) * radius;
}

// Only the item's nearest enclosing scrolling area is turned, never the areas outside it.
bool wheelIntoView(QQuickWindow *window, QQuickItem *item, int timeout) {
    if (item == nullptr) {
        qCWarning(lcViewDriver) << "No item to scroll into view.";
        return false;
    }
    // The QPointers detect the item or the area being deleted while turns are processed. The raw
    // pointers are used only after that check passes.
    const QPointer<QQuickItem> wanted(item);
    const QString name = describe(item);
    QQuickItem *area = scrollingArea(item);
    if (area == nullptr) {
        qCWarning(lcViewDriver).noquote() << name << "lies in no scrolling area.";
        return false;
    }
    const QPointer<QQuickItem> areaGuard(area);
    QElapsedTimer clock;
    clock.start();
    int stillTurns = 0;
    while (true) {
        (void)window->grabWindow();
        if (!wanted || !areaGuard) {
            qCWarning(lcViewDriver).noquote() << name << "went away while the wheel turned.";
            return false;
        }
        const QRectF whole = sceneRect(item);
        const QRectF seen = visibleRect(window, item);
        const QRectF view = visibleRect(window, area);
        // An item in sight has its top unclipped and, unless it is taller than the view, its
        // bottom too. A 600 px item in a 400 px view counts once its top is unclipped.
        const bool taller = whole.height() > view.height();
        const auto near = [](qreal a, qreal b) { return std::abs(a - b) < 0.5; };
        if (!seen.isEmpty() && near(seen.top(), whole.top()) &&
            (taller || near(seen.bottom(), whole.bottom())))
            return true;
        // The timeout is scaled here but reported unscaled.
        if (clock.elapsed() > tavrix::test::scaledMs(timeout)) {
            qCWarning(lcViewDriver).noquote()
                << u"%1 (%2) is not in sight of %3 (%4) after %5 ms of the wheel."_s
                       .arg(name, describeRect(whole), describeArea(area), describeRect(view))
                       .arg(timeout);
            return false;
        }
        // The item to the middle of the view, or a tall one's top to the view's top.
        const qreal distance =
            taller ? whole.top() - view.top() : whole.center().y() - view.center().y();
        if (!turnOver(window, area, distance, stillTurns, name))
            return false;
    }
}

// Distance is measured from originY, since contentY need not start at 0. Each turn asks for at
// least 100 px, so the last few pixels still get a whole notch.
bool wheelToTop(QQuickWindow *window, QQuickItem *view, int timeout) {
    QQuickItem *area = flickableOf(view);
    if (area == nullptr) {
        qCWarning(lcViewDriver) << "No scrolling area to take to its top.";
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    int stillTurns = 0;
    while (!area->property("atYBeginning").toBool()) {
        if (clock.elapsed() > tavrix::test::scaledMs(timeout)) {
            qCWarning(lcViewDriver).noquote()
                << u"%1 is not at its top after %2 ms of the wheel."_s.arg(describeArea(area))
                       .arg(timeout);
            return false;
        }
        const qreal above =
            area->property("contentY").toReal() - area->property("originY").toReal();
        // The distance up, negated. For example, 1000 px above gives -1000, and with a known k the
        // turn takes the most notches that stay within it.
        if (!turnOver(window, area, -std::max(above, 100.0), stillTurns, u"its top"_s))
            return false;
    }
    return true;
}

// Looks among items already made first, and otherwise sweeps from the top down, checking after
// each turn, until the end. Matching uses isVisible rather than isShown, so an item made but out
// of sight is found and then scrolled into view.
QQuickItem *wheelToItem(QQuickWindow *window, QQuickItem *view,
                        const std::function<bool(QQuickItem *)> &matches, int timeout) {
    QQuickItem *area = flickableOf(view);
    if (area == nullptr) {
        qCWarning(lcViewDriver) << "No scrolling area to look for an item in.";
        return nullptr;
    }
    // Renders a frame first, so delegates made by the last turn are in the tree.
    const auto find = [window, area, &matches]() -> QQuickItem * {
        (void)window->grabWindow();
        for (auto *item : allItems(window)) {
            if (item != area && item->isVisible() && isInside(item, area) && matches(item))
                return item;
        }
        return nullptr;
    };
    QElapsedTimer clock;
    clock.start();
    // What is left of `timeout` (it is scaled where it is waited on), a second at least.
    const auto left = [&clock, timeout] {
        // For example, with timeout 10000, scale 2 and 6000 ms elapsed, it gives 10000 - 3000 =
        // 7000, which wheelIntoView scales again. It never goes below 1000.
        return int(std::max<qint64>(
            timeout - qint64(double(clock.elapsed()) / tavrix::test::timeScale()), 1000));
    };
    // A list may make its delegates afresh (a live update of its model) while the wheel turns:
    // a matching item that goes away meanwhile is looked for again, while there is time.
    bool lookAgain = false;
    const auto bringIntoView = [&](QQuickItem *item) -> QQuickItem * {
        const QPointer<QQuickItem> guard(item);
        if (wheelIntoView(window, item, left()))
            return item;
        // Looks again only when the item itself was deleted and time remains. Any other failure to
        // show it ends the search.
        lookAgain = guard.isNull() && clock.elapsed() < tavrix::test::scaledMs(timeout);
        return nullptr;
    };
    do {
        lookAgain = false;
        if (QQuickItem *item = find()) {
            if (QQuickItem *shown = bringIntoView(item))
                return shown;
            // continue in a do-while jumps to its condition, so this repeats only when lookAgain
            // was set.
            continue;
        }
        // Nothing matched among the made items, so it starts from the top and the sweep down
        // covers the whole content.
        if (!wheelToTop(window, area, left()))
            return nullptr;
        int stillTurns = 0;
        while (true) {
            if (QQuickItem *item = find()) {
                if (QQuickItem *shown = bringIntoView(item))
                    return shown;
                // Leaves the sweep for the do-while condition, as above.
                break;
            }
            if (area->property("atYEnd").toBool()) {
                // Reaching the end without a match is logged at info level, not as a warning.
                qCInfo(lcViewDriver).noquote()
                    << u"No item that matches in %1, from its top to its end."_s.arg(
                           describeArea(area));
                return nullptr;
            }
            if (clock.elapsed() > tavrix::test::scaledMs(timeout)) {
                qCWarning(lcViewDriver).noquote()
                    << u"No item that matches in %1 after %2 ms of the wheel."_s
                           .arg(describeArea(area))
                           .arg(timeout);
                return nullptr;
            }
            // Most of a view at a time: a list makes the delegates of what comes into view.
            if (!turnOver(window, area, area->height() * 0.8, stillTurns,
                          u"an item that matches"_s))
                return nullptr;
        }
    } while (lookAgain);
    return nullptr;
}

// The first visible item with that name in tree order is scrolled into view, even if it starts off
// screen. Later items with the same name are not tried.
QQuickItem *wheelToItemNamed(QQuickWindow *window, const QString &objectName, int timeout) {
    for (auto *item : allItems(window)) {
        if (item->objectName() == objectName && item->isVisible())
            return wheelIntoView(window, item, timeout) ? item : nullptr;
    }
    qCWarning(lcViewDriver).noquote() << u"No visible item \"%1\"."_s.arg(objectName);
    return nullptr;
}

// Waits up to 10 s scaled for the authentication view, then fills both fields and clicks sign in.
// true means the click went through, not that sign-in succeeded.
bool signInAs(QQuickWindow *window, const QString &email, const QString &password) {
    if (!QTest::qWaitFor([window] { return shownItem(window, u"authenticationView"_s); },
                         tavrix::test::scaledMs(10000)))
        return false;
    return typeInto(window, shownItem(window, u"emailField"_s), email) &&
           typeInto(window, shownItem(window, u"passwordField"_s), password) &&
           click(window, shownItem(window, u"signInButton"_s));
}

bool openProfile(QQuickWindow *window) {
    return click(window, shownItem(window, u"gymAvatar"_s)) &&
           QTest::qWaitFor([window] { return shownItem(window, u"profilePage"_s); },
                           tavrix::test::scaledMs(10000));
}

// Opens the profile page when it is not shown, clicks log out, clicks the item showing "Confirm",
// then waits for the authentication view.
bool signOut(QQuickWindow *window) {
    if (!shownItem(window, u"profilePage"_s) && !openProfile(window))
        return false;
    if (!click(window, shownItem(window, u"logOutButton"_s)))
        return false;
    if (!QTest::qWaitFor([window] { return shownText(window, u"Confirm"_s); },
                         tavrix::test::scaledMs(5000)))
        return false;
    return click(window, shownText(window, u"Confirm"_s)) &&
           QTest::qWaitFor([window] { return shownItem(window, u"authenticationView"_s); },
                           tavrix::test::scaledMs(10000));
}

// Waits for the menu's gym name to read gym, then for page transitions to end. gym is captured by
// reference, which holds because qWaitFor returns before this function does.
bool waitForDashboardOf(QQuickWindow *window, const QString &gym) {
    return QTest::qWaitFor(
               [window, &gym] {
                   return shownProperty(window, u"menuGymName"_s, "text").toString() == gym;
               },
               tavrix::test::scaledMs(20000)) &&
           waitForIdlePages(window);
}

// Menu entries are named by index, so page 2 is "menuEntry2". An empty pageName skips waiting for
// the page.
bool openDashboardPage(QQuickWindow *window, int page, const QString &pageName) {
    const QString entry = u"menuEntry%1"_s.arg(page);
    return QTest::qWaitFor([window, &entry] { return shownItem(window, entry); },
                           tavrix::test::scaledMs(15000)) &&
           waitForIdlePages(window) && click(window, shownItem(window, entry)) &&
           (pageName.isEmpty() ||
            QTest::qWaitFor([window, &pageName] { return shownItem(window, pageName); },
                            tavrix::test::scaledMs(10000)));
}

// Null gives an empty rectangle.
QRectF sceneRectOf(QQuickItem *item) {
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

// Places the glyphs from the content size, the paddings and the alignment. For example, a 200-wide
// box with padding 10 on both sides and 80 px of centred text gives x = 10 + (200 - 20 - 80) / 2 =
// 60.
QRectF paintedRectOf(QQuickItem *text) {
    if (!text)
        return {};
    const qreal width = text->property("contentWidth").toReal();
    const qreal height = text->property("contentHeight").toReal();
    const qreal left = text->property("leftPadding").toReal();
    const qreal right = text->property("rightPadding").toReal();
    const qreal top = text->property("topPadding").toReal();
    const qreal bottom = text->property("bottomPadding").toReal();
    qreal x = left;
    const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
    if (horizontal == Qt::AlignRight)
        x = text->width() - right - width;
    else if (horizontal == Qt::AlignHCenter)
        x = left + (text->width() - left - right - width) / 2;
    qreal y = top;
    const int vertical = text->property("verticalAlignment").toInt();
    if (vertical == Qt::AlignBottom)
        y = text->height() - bottom - height;
    else if (vertical == Qt::AlignVCenter)
        y = top + (text->height() - top - bottom - height) / 2;
    return text->mapRectToScene(QRectF(x, y, width, height));
}

// Lists each way a shown text fails to fit: truncated, glyphs outside its own box, outside frame
// when one is given, or cut by clipping ancestors or the window edge. An empty list means it fits;
// a text not shown gives one fault.
QStringList faultsOfText(QQuickWindow *window, QQuickItem *text, QQuickItem *frame) {
    if (!text || !isShown(window, text))
        return {u"a text is not shown"_s};
    const QString shown = u"\"%1\""_s.arg(text->property("text").toString());
    // Half a pixel either way: a layout places items at fractions.
    const auto holds = [](const QRectF &outer, const QRectF &inner) {
        return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner);
    };
    QStringList faults;
    if (text->property("truncated").toBool())
        faults.append(shown + u" is cut short"_s);
    const QRectF painted = paintedRectOf(text);
    if (!holds(sceneRectOf(text), painted))
        faults.append(u"%1 (%2 × %3) runs out of its box (%4 × %5)"_s.arg(shown)
                          .arg(painted.width())
                          .arg(painted.height())
                          .arg(text->width())
                          .arg(text->height()));
    if (frame && !holds(sceneRectOf(frame), painted))
        faults.append(u"%1 runs out of %2"_s.arg(shown, frame->objectName()));
    if (!holds(visibleRect(window, text), painted))
        faults.append(shown + u" is clipped"_s);
    return faults;
}

// True only when nothing of the item is cut: its visible rectangle must equal its whole scene
// rectangle exactly, with no half-pixel allowance.
bool isWhollyShown(QQuickWindow *window, QQuickItem *item) {
    return item && isShown(window, item) && visibleRect(window, item) == sceneRectOf(item);
}

QList<QQuickItem *> shownInside(QQuickWindow *window, QQuickItem *ancestor,
                                const std::function<bool(QQuickItem *)> &matches) {
    QList<QQuickItem *> found;
    for (auto *item : allItems(window)) {
        // isAncestorOf leaves out the ancestor itself, unlike isInside. A null ancestor gives an
        // empty list.
        if (ancestor && ancestor->isAncestorOf(item) && isShown(window, item) && matches(item))
            found.append(item);
    }
    // Sorted by scene top, keeping tree order for ties.
    std::ranges::stable_sort(found, {}, [](QQuickItem *item) { return sceneRectOf(item).y(); });
    return found;
}

qreal scrolledDown(QQuickItem *area) {
    // -1 for no area, which keeps it apart from 0 at the top. Measured from originY.
    return area ? area->property("contentY").toReal() - area->property("originY").toReal() : -1;
}

qreal scrolledRight(QQuickItem *area) {
    return area ? area->property("contentX").toReal() - area->property("originX").toReal() : -1;
}

// Waits up to 5 s, unscaled, for the first item under the content item to take the new size, then
// for idle pages.
bool resizeWindow(QQuickWindow *window, int width, int height) {
    window->resize(width, height);
    return QTest::qWaitFor(
               [&] {
                   const QQuickItem *root = window->contentItem()->childItems().value(0);
                   return root && root->width() == width && root->height() == height;
               },
               5000) &&
           waitForIdlePages(window);
}

bool resizeWindow(QQuickWindow *window, QSize size) {
    return resizeWindow(window, size.width(), size.height());
}

// Adds one data row per size, named like "800 × 600", under a column "size".
void addWindowSizeRows(std::initializer_list<QSize> sizes) {
    QTest::addColumn<QSize>("size");
    for (const QSize size : sizes)
        QTest::addRow("%d × %d", size.width(), size.height()) << size;
}

bool switchLanguage(const QString &code) {
    // Goes through the injector's language service and gives switchTo's result as a bool.
    return bool(injector().get<InterfaceLanguage>().switchTo(code));
}

// Returns null unless the window is exposed, and it returns the root only once the window has also
// become active after the request.
QQuickItem *startShown(RunningApplication &app, int width, int height) {
    auto *root = qobject_cast<QQuickItem *>(app.start(width, height));
    QQuickWindow *window = app.qml().window();
    if (root == nullptr || window == nullptr || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    window->requestActivate();
    return QTest::qWaitForWindowActive(window) ? root : nullptr;
}

bool signInOnStart(QQuickWindow *window) {
    // The first start compiles the sign-in page: it is given longer to show.
    return QTest::qWaitFor([window] { return shownItem(window, u"authenticationView"_s); },
                           20000) &&
           signInAs(window, LocalServicesFixture::demoEmail(),
                    LocalServicesFixture::demoPassword()) &&
           QTest::qWaitFor([window] { return shownItem(window, u"dashboardMenu"_s); }, 15000);
}

QQuickItem *startSignedIn(RunningApplication &app) {
    QQuickItem *root = startShown(app);
    // Returns the root only when both the start and the sign-in succeed.
    return root != nullptr && signInOnStart(app.qml().window()) ? root : nullptr;
}

// With TAVRIX_SCREENSHOTS unset or empty, it only checks that a frame can be grabbed. Otherwise it
// saves name.png there and reports whether the save worked.
bool screenshot(QQuickWindow *window, const QString &name, bool waitForPages) {
    if (waitForPages && !waitForIdlePages(window))
        return false;
    const QImage image = window->grabWindow();
    if (image.isNull())
        return false;
    const QString folder = qEnvironmentVariable("TAVRIX_SCREENSHOTS");
    return folder.isEmpty() || image.save(QDir(folder).filePath(name + u".png"_s));
}

bool screenshotIn(QQuickWindow *window, const QString &screen, const QString &language) {
    // Files are named screen-language, for example "profile-en".
    return screenshot(window, screen + u"-"_s + language);
}

namespace {

// Recorded from qt_warnings::start until takeWarnings, each line as "[category] message".
QStringList s_warnings;
QtMessageHandler s_previousHandler = nullptr;

// Records warnings, criticals and fatals outside categories beginning "tavrix.", so lcViewDriver's
// reasons never count, and skips the known timing notice. Every message still goes on to the
// previous handler, so the output is unchanged.
void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) &&
        !category.startsWith(u"tavrix."_s) && !qt_warnings::isQtTimingNotice(message))
        s_warnings.append(u"[%1] %2"_s.arg(category, message));
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

} // namespace

void qt_warnings::start() {
    // Drops earlier lines and installs the recorder, keeping the handler it replaces so messages
    // can be chained on.
    s_warnings.clear();
    s_previousHandler = qInstallMessageHandler(recordWarnings);
}

void qt_warnings::stop() {
    // Puts back the handler start replaced. Recorded lines stay until takeWarnings.
    qInstallMessageHandler(s_previousHandler);
    s_previousHandler = nullptr;
}

bool qt_warnings::isQtTimingNotice(const QString &message) {
    // The animation timer of Qt 6.4 stops its driver a second time when the render loop's frame
    // arrives after the last animation ended, which a loaded machine makes happen now and then.
    return message == "QUnifiedTimer::stopAnimationDriver: driver is not running"_L1;
}

QString takeWarnings(RunningApplication &app) {
    // QML errors come first, then the recorded Qt messages, joined by newlines; with neither, the
    // result is empty. The recorded ones are cleared.
    QStringList lines;
    for (const QQmlError &warning : app.qml().takeWarnings())
        lines.append(warning.toString());
    lines.append(s_warnings);
    s_warnings.clear();
    return lines.join(u'\n');
}

void stopShown(std::unique_ptr<RunningApplication> &app, std::unique_ptr<TemporaryHome> &home) {
    // Stops the app before removing the handler, so warnings raised during shutdown are still
    // recorded. The app is destroyed before the temporary home.
    if (app)
        app->stop();
    qt_warnings::stop();
    app.reset();
    home.reset();
}
