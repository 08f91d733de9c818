#pragma once

// Driving the payment page as a person would: the sliding sub-pages and the range calendar.

#include <QDate>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "view_driver.h"

namespace payment_page {

/// Waits until the sub-page of that name has slid fully into view (the page view animates with
/// the frames, which an offscreen window draws only when asked).
inline bool waitForPage(QQuickWindow *window, const QString &objectName) {
    return QTest::qWaitFor(
        [window, objectName] {
            (void)window->grabWindow();
            QQuickItem *page = shownItem(window, objectName);
            QQuickItem *view = page ? page->parentItem() : nullptr;
            while (view && !view->inherits("QQuickSwipeView"))
                view = view->parentItem();
            return view && qFuzzyCompare(1 + page->mapToScene(QPointF(0, 0)).x(),
                                         1 + view->mapToScene(QPointF(0, 0)).x());
        },
        5000);
}

/// The title of the plan card `title`, scrolled into sight with the wheel; null when no card
/// has that title or the wheel does not get it there.
inline QQuickItem *planTitle(QQuickWindow *window, const QString &title) {
    for (QQuickItem *item : allItems(window)) {
        if (item->property("text").toString() != title || !item->isVisible())
            continue;
        for (QQuickItem *card = item->parentItem(); card; card = card->parentItem()) {
            if (card->objectName() == u"paymentPlanCard")
                return wheelIntoView(window, item) ? item : nullptr;
        }
    }
    return nullptr;
}

/// Taps the card of the plan titled `title` and waits for the period page.
inline bool choosePlan(QQuickWindow *window, const QString &title) {
    QQuickItem *text = planTitle(window, title);
    return text && click(window, text) && waitForPage(window, QStringLiteral("UpdatePaymentPage"));
}

/// Steps the calendar to the month of `day` with its arrows and taps the day.
inline bool clickDay(QQuickWindow *window, QDate day) {
    const QString name = QStringLiteral("calendarDay ") + day.toString(u"yyyy-MM-dd");
    for (int step = 0; step < 24; ++step) {
        QQuickItem *calendar = shownItem(window, QStringLiteral("UpdatePaymentCalendar"));
        if (!calendar)
            return false;
        const QDate shown(calendar->property("year").toInt(),
                          calendar->property("month").toInt() + 1, 1);
        if (shown.year() == day.year() && shown.month() == day.month()) {
            QQuickItem *cell = nullptr;
            const bool isReady = QTest::qWaitFor(
                [&] {
                    (void)window->grabWindow();
                    cell = shownItem(window, name);
                    return cell && cell->isEnabled();
                },
                3000);
            return isReady && click(window, cell);
        }
        QQuickItem *arrow = shownItem(window, day < shown ? QStringLiteral("calendarPrevious")
                                                          : QStringLiteral("calendarNext"));
        if (!arrow || !click(window, arrow))
            return false;
    }
    return false;
}

/// Scrolls down to "Update" and presses it.
inline bool pressUpdate(QQuickWindow *window) {
    QQuickItem *button = anyItem(window, QStringLiteral("updatePaymentButton"));
    return button && wheelIntoView(window, button) && click(window, button);
}

} // namespace payment_page
