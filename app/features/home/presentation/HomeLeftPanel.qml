pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// The home page's left column: the members present with today's date, the buttons that choose
// the middle pane, and the invitation of a new member.
Flickable {
    id: root

    readonly property HomeController controller: Controllers.home
    readonly property HomeState homeState: root.controller.state

    objectName: "homeLeftPanel"
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    contentHeight: column.implicitHeight
    contentWidth: width

    ColumnLayout {
        id: column

        spacing: Theme.spacingM
        width: root.width

        GradientCard {
            objectName: "activeMembersCard"
            Layout.fillWidth: true

            Row {
                spacing: Theme.spacingM

                TavrixIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    picture: TavrixIcons.calendar(Theme.iconSize, Theme.iconSize)
                }
                Text {
                    objectName: "todayText"
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.text
                    font: Theme.titleMedium
                    text: root.homeState.todayText
                }
            }

            Row {
                spacing: Theme.spacingM

                Text {
                    objectName: "activeMembersCount"
                    anchors.baseline: label.baseline
                    color: Theme.accentText
                    font: Theme.displayLarge
                    text: root.homeState.activeMembersCount
                }
                Text {
                    id: label

                    color: Theme.text
                    font: Theme.displayLarge
                    //% "active members in last hour"
                    text: qsTrId("active_members_in_last_hour")
                }
            }
        }

        Repeater {
            model: [qsTrId("news"), qsTrId("subscriptions"), qsTrId("access_history")]

            TavrixInfoSelectableButton {
                required property int index
                required property string modelData

                objectName: "homeMenuButton" + index
                Layout.fillWidth: true
                selected: root.homeState.selectedDetails === index
                title: modelData
                onTapRequested: root.controller.onChangeDetailsSelectionEvent(index)
            }
        }

        HomeAddMemberCard {
            Layout.fillWidth: true
            Layout.topMargin: Theme.sectionSpacing - Theme.spacingM
            controller: root.controller
        }
    }
}
