pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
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

    // In a window too short for the whole column (the invitation's button below its edge), the
    // kit's scroll bar says that it scrolls.
    ScrollBar.vertical: TavrixScrollBar {
        id: bar

        objectName: "homeLeftScrollBar"
    }

    // Clear of the scroll bar while it shows, so that it covers no card's edge.
    ColumnLayout {
        id: column

        spacing: Theme.spacingM
        width: root.width - (bar.visible ? bar.width + Theme.spacingXs : 0)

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
                id: countLine

                spacing: Theme.spacingM
                width: parent.width

                Text {
                    id: count

                    objectName: "activeMembersCount"
                    anchors.baseline: label.baseline
                    color: Theme.accentText
                    font: Theme.displayLarge
                    text: root.homeState.activeMembersCount
                }
                // On two lines rather than out of the card in a narrow column.
                Text {
                    id: label

                    color: Theme.text
                    font: Theme.displayLarge
                    //% "active members in last hour"
                    text: qsTrId("active_members_in_last_hour")
                    width: countLine.width - count.width - countLine.spacing
                    wrapMode: Text.Wrap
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
