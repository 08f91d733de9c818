import QtQuick
import Tavrix

// Detail page 3: the member's check-in by hand and, when the member's plan counts sessions and
// the administrator may adjust them, the adjustment card. Shown anew each time, with the member
// then selected.
Item {
    id: root

    readonly property MemberGymAccessController controller: Controllers.memberGymAccess

    readonly property MemberGymAccessState accessState: root.controller.state

    objectName: "memberGymAccessPage"

    Component.onCompleted: root.controller.initStateCheckInPage()

    Flickable {
        objectName: "memberGymAccessScroll"
        anchors.fill: parent
        clip: true
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column

            width: parent.width
            spacing: Theme.sectionSpacing

            Text {
                width: column.width
                color: Theme.text
                font: Theme.titleMediumStrong
                //% "Gym access"
                text: qsTrId("gym_access")
                wrapMode: Text.WordWrap
            }
            Text {
                width: column.width
                color: Theme.muted
                font: Theme.bodyLarge
                //% "Use this section to check in the member and manage session adjustments when needed."
                text: qsTrId("gym_access_description")
                wrapMode: Text.WordWrap
            }
            // Whether the member is checked in must be read whole: the button grows with its
            // label, and wraps it where the panel is narrower.
            TavrixPrimaryButton {
                objectName: "checkInButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, column.width)
                showsWholeLabel: true
                kind: PrimaryButtonType.Unfocus
                label: root.accessState.isCheckedInToday
                       //% "User checked in"
                       ? qsTrId("user_checked_in")
                       //% "Check in user"
                       : qsTrId("check_in_user")
                onTapRequested: root.controller.onCheckInMemberEvent()
            }
            UpdateSessionsArea {
                width: column.width
                controller: root.controller
                visible: root.accessState.canAdjustSessions
            }
        }
    }
}
