import QtQuick
import Tavrix

// The adjustment of the member's sessions: the number left, a counter, the choice of adding or
// removing, and the bar that sends it.
Rectangle {
    id: root

    required property MemberGymAccessController controller

    readonly property MemberGymAccessState accessState: root.controller.state

    objectName: "updateSessionsArea"
    color: Theme.halfPage
    radius: Theme.cardRadius
    implicitHeight: column.height + 2 * Theme.cardPadding

    Column {
        id: column

        x: Theme.cardPadding
        y: Theme.cardPadding
        width: root.width - 2 * Theme.cardPadding
        spacing: Theme.spacingL

        Text {
            width: column.width
            color: Theme.text
            font: Theme.titleMediumStrong
            //% "Adjust Sessions"
            text: qsTrId("adjust_sessions")
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "currentSessionsText"
            width: column.width
            color: Theme.muted
            font: Theme.bodyLarge
            //% "Current user sessions"
            text: qsTrId("current_user_sessions") + " " + root.accessState.currentSessions
            wrapMode: Text.WordWrap
        }
        TavrixNumberStepper {
            objectName: "adjustmentStepper"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, column.width)
            readOnly: true
            text: String(root.accessState.adjustmentCounter)
            value: root.accessState.adjustmentCounter
            onDecrementRequested: root.controller.decrementAdjustmentCounter()
            onIncrementRequested: root.controller.incrementAdjustmentCounter()
        }
        TavrixCheckBox {
            objectName: "removeModeCheckBox"
            checked: root.accessState.isRemoveMode
            //% "Do you want to remove sessions?"
            label: qsTrId("remove_sessions_question")
            onToggleRequested: value => root.controller.checkBoxOnChanged(value)
        }
        TavrixActionBar {
            objectName: "changeSessionsBar"
            width: column.width
            fillColor: root.accessState.isRemoveMode ? Theme.dangerText : Theme.accentEnd
            label: root.accessState.isRemoveMode
                   //% "Remove sessions"
                   ? qsTrId("remove_sessions")
                   //% "Add sessions"
                   : qsTrId("add_sessions")
            loading: root.accessState.isUpdatingSessions
            onTapRequested: root.controller.onTapChangeSessions()
        }
    }
}
