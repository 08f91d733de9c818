pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// The right panel of the home page: today's check-ins, newest first, kept live by the home
// controller; only a notice for an administrator who may not see them.
Item {
    id: root

    readonly property LogisticsController controller: Controllers.logistics
    readonly property bool isBlocked: root.controller.blockCheckInView
    readonly property int count: root.controller.state.count

    objectName: "logisticsPage"

    Text {
        objectName: "checkInViewDisabled"
        anchors.centerIn: parent
        color: Theme.text
        font: Theme.titleMedium
        horizontalAlignment: Text.AlignHCenter
        //% "This feature is disabled for you by the main administrator"
        text: qsTrId("feature_disabled_by_main_administrator")
        visible: root.isBlocked
        width: Math.min(implicitWidth, root.width - 2 * Theme.pagePadding)
        wrapMode: Text.WordWrap
    }

    Text {
        objectName: "noCheckInsToday"
        anchors.centerIn: parent
        color: Theme.text
        font: Theme.titleMedium
        horizontalAlignment: Text.AlignHCenter
        //% "There's no user checked in today."
        text: qsTrId("no_user_checked_in_today")
        visible: !root.isBlocked && root.count === 0
        width: Math.min(implicitWidth, root.width - 2 * Theme.pagePadding)
        wrapMode: Text.WordWrap
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: Theme.sectionSpacing
        spacing: Theme.spacingM
        visible: !root.isBlocked && root.count > 0

        RowLayout {
            Layout.leftMargin: Theme.sectionSpacing
            Layout.rightMargin: Theme.sectionSpacing
            spacing: Theme.spacingM

            // Two lines in a narrow panel rather than a title cut short.
            Text {
                objectName: "todayCheckInTitle"
                Layout.fillWidth: true
                color: Theme.text
                font: Theme.headlineMedium
                //% "Active users today"
                text: qsTrId("active_users_today")
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "todayCheckInCount"
                color: Theme.muted
                font: Theme.headlineMedium
                text: root.count
            }
            TavrixIcon {
                picture: TavrixIcons.checks()
            }
        }

        ListView {
            objectName: "todayCheckInList"
            Layout.fillHeight: true
            Layout.fillWidth: true
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: root.controller.state.todayCheckIns

            delegate: GymAccessHistoryCard {
                required entry

                width: ListView.view.width
                showDate: false
            }
        }
    }
}
