#pragma once

// Driving the members page of the running application as a person would: the menu, the search
// and a member's row, the selected member's buttons.

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "core/dependency_injection/controller_registry.h"
#include "features/members/presentation/selected_member_controller.h"
#include "view_driver.h"

namespace members_page {

/// Opens the dashboard's page of menu entry `index` once the menu shows the gym `gym`.
inline bool openPage(QQuickWindow *window, int index, const QString &gym) {
    return waitForDashboardOf(window, gym) && openDashboardPage(window, index);
}

/// Opens the members list of `gym`, its rows loaded.
inline bool openList(QQuickWindow *window, const QString &gym) {
    return openPage(window, 1, gym) &&
           QTest::qWaitFor(
               [window] {
                   return shownItem(window, QStringLiteral("memberRows")) &&
                          !shownItem(window, QStringLiteral("membersShimmer"));
               },
               15000);
}

/// The shown text `name` of a row of the member list.
inline QQuickItem *shownRow(QQuickWindow *window, const QString &name) {
    QQuickItem *rows = shownItem(window, QStringLiteral("memberRows"));
    for (QQuickItem *item : allItems(window)) {
        if (rows && rows->isAncestorOf(item) && isShown(window, item) &&
            item->property("text").toString() == name)
            return item;
    }
    return nullptr;
}

/// Finds the member by name in the list's search and picks the row; the preview shows them.
inline bool pickMember(QQuickWindow *window, const QString &name) {
    QQuickItem *search = shownItem(window, QStringLiteral("memberSearch"));
    if (!search || !typeInto(window, search, name))
        return false;
    // The rows follow the search; the member's row is the only one left.
    if (!QTest::qWaitFor(
            [window, &name] {
                return shownRow(window, name) &&
                       shownProperty(window, QStringLiteral("memberRows"), "count").toInt() == 1;
            },
            10000))
        return false;
    if (!click(window, shownRow(window, name)))
        return false;
    const SelectedMemberState &selected =
        *controllerRegistry().find<SelectedMemberController>().state();
    return QTest::qWaitFor(
        [window, &name, &selected] {
            auto *header = shownItem(window, QStringLiteral("memberProfileHeader"));
            return header && header->property("name").toString() == name && !selected.isLoading();
        },
        10000);
}

/// Clicks the item `objectName` once it is shown.
inline bool clickItem(QQuickWindow *window, const QString &objectName) {
    if (!QTest::qWaitFor([window, &objectName] { return shownItem(window, objectName); }, 10000))
        return false;
    return click(window, shownItem(window, objectName));
}

/// Clicks the shown text `text` once it is shown.
inline bool clickText(QQuickWindow *window, const QString &text) {
    if (!QTest::qWaitFor([window, &text] { return shownText(window, text); }, 10000))
        return false;
    return click(window, shownText(window, text));
}

} // namespace members_page
