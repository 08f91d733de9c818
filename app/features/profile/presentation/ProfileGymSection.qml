pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrix

// The administrator's gyms, the current one first and marked; a tap on another switches to it.
Rectangle {
    id: root

    required property ProfileController controller

    objectName: "gymSection"
    color: Theme.card
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius

    Component.onCompleted: root.controller.loadGymsEvent()

    Flickable {
        id: list

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        contentHeight: column.implicitHeight

        // A card shorter than its gyms scrolls them, and its scroll bar, in the card's margin
        // beside them, says so.
        ScrollBar.vertical: TavrixScrollBar {
            parent: root
            height: list.height
            x: list.x + list.width + (Theme.cardPadding - width) / 2
            y: list.y
        }

        ColumnLayout {
            id: column

            spacing: Theme.spacingM
            width: list.width

            Text {
                Layout.fillWidth: true
                color: Theme.text
                font: Theme.titleMedium
                //% "Select Gym"
                text: qsTrId("select_gym")
            }

            Repeater {
                model: root.controller.state.gymEntries

                GymPickerContainer {
                    required property gymPickerEntry modelData

                    Layout.fillWidth: true
                    gymImagePath: modelData.gymImagePath
                    isSelected: modelData.isSelected
                    name: modelData.name
                    onTapRequested: root.controller.onChangeGymEvent(name)
                }
            }
        }
    }
}
