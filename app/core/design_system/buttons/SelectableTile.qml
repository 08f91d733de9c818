import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A card with a text and a round check box at its top right. A tap on the box asks for the new
// value; a tap elsewhere on the tile (or Enter, Return or Space while it has the keyboard focus)
// is a tap on the tile. Neither answers the second click of a double-click, as on every kit
// button.
TavrixTapCard {
    id: root

    property bool selected: false

    signal toggleRequested(bool value)

    accessibleName: root.text
    implicitWidth: 320
    implicitHeight: Math.max(64, body.implicitHeight + 32)
    Accessible.role: Accessible.CheckBox
    Accessible.checked: root.selected

    background: KitBox {
        decoration: Theme.standardBox(Theme.halfPage)
    }

    Text {
        id: body

        anchors.left: parent.left
        anchors.right: check.left
        anchors.top: parent.top
        anchors.margins: 16
        text: root.text
        font: Theme.displayMedium
        color: Theme.text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignJustify
    }

    // The box, with a pointer area 8 pixels wider than the circle on each side.
    KitButton {
        id: check

        objectName: "tileCheck"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        width: 36
        height: 36
        enabled: root.enabled
        focusPolicy: Qt.NoFocus
        Accessible.name: root.text
        onTapRequested: root.toggleRequested(!root.selected)

        Rectangle {
            anchors.centerIn: parent
            width: 20
            height: 20
            radius: 10
            color: root.selected ? Theme.accentEnd : "transparent"
            border.width: root.selected ? 0 : 2
            border.color: Theme.text

            KitIcon {
                anchors.centerIn: parent
                file: "kit_check.svg"
                color: Theme.text
                size: 14
                visible: root.selected
            }
        }
    }
}
