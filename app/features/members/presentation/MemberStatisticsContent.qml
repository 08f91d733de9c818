import QtQuick
import QtQuick.Layouts
import Tavrix

// The statistics mode: the count cards above the tabbed panel and the quick summary, side by
// side on a wide page and one above the other on a narrower one.
Item {
    id: root

    readonly property AllMembersController controller: Controllers.allMembers
    readonly property AllMembersControllerState membersState: root.controller.state
    readonly property bool isSideBySide: MembersLayout.isStatisticsSideBySide(panels.width)
    readonly property real dashboardHeight: root.isSideBySide ? panels.height : MembersLayout.stackedDashboardHeight(panels.height)

    // One above the other, the page scrolls so that all of the panel's tab body is in sight
    // while the person scrolls the chart or a list in it: the rows come up whole, not in the
    // sliver of the panel the page showed.
    function bringDashboardBodyIntoView(): void {
        if (root.isSideBySide)
            return;
        const panelBottom = dashboard.y + dashboard.height - panels.height;
        const pageEnd = Math.max(panels.contentHeight - panels.height, 0);
        panels.contentY = Math.max(panels.contentY, Math.min(panelBottom, pageEnd));
    }

    // Each showing recomputes the lists against the clock.
    Component.onCompleted: root.controller.onLoadMembersStatisticsEvent()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingXxl

        MemberStatisticsCardsRow {
            Layout.fillWidth: true
            membersState: root.membersState
        }

        Flickable {
            id: panels

            objectName: "statisticsPanels"
            Layout.fillHeight: true
            Layout.fillWidth: true
            clip: true
            contentWidth: width
            contentHeight: root.isSideBySide ? height : dashboard.height + Theme.sectionSpacing + summary.height
            interactive: !root.isSideBySide
            boundsBehavior: Flickable.StopAtBounds

            MemberStatisticsDashboardPanel {
                id: dashboard

                objectName: "statisticsDashboard"
                width: root.isSideBySide ? MembersLayout.dashboardPanelWidth(panels.width, Theme.sectionSpacing) : panels.width
                height: root.dashboardHeight
                controller: root.controller
                onBodyScrolled: root.bringDashboardBodyIntoView()
            }
            MemberStatisticsQuickSummary {
                id: summary

                x: root.isSideBySide ? dashboard.width + Theme.sectionSpacing : 0
                y: root.isSideBySide ? 0 : dashboard.height + Theme.sectionSpacing
                width: root.isSideBySide ? MembersLayout.summaryWidth(panels.width) : panels.width
                height: root.isSideBySide ? panels.height : implicitHeight
                membersState: root.membersState
            }
        }
    }
}
