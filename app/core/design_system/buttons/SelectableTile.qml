import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A card with a text and a round check box at its top right. A tap on the box asks for the new
// value; a tap elsewhere on the tile is a tap on the tile.
Item {
    id: root

    property string text
    property bool selected: false

    signal tapRequested
    signal toggleRequested(bool value)

    implicitWidth: 320
    implicitHeight: Math.max(64, body.implicitHeight + 32)
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.text
    Accessible.checked: root.selected

    KitBox {
        anchors.fill: parent
        decoration: Theme.standardBox(Theme.halfPage)
    }

    TavrixTapArea {
        anchors.fill: parent
        cursorShape: Qt.ArrowCursor
        enabled: root.enabled
        onTapRequested: root.tapRequested()
    }

    Text {
        id: body

        anchors.left: parent.left
        anchors.right: circle.left
        anchors.top: parent.top
        anchors.margins: 16
        text: root.text
        font: Theme.displayMedium
        color: Theme.text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignJustify
    }

    Rectangle {
        id: circle

        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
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

        MouseArea {
            anchors.fill: parent
            anchors.margins: -8
            enabled: root.enabled
            onClicked: root.toggleRequested(!root.selected)
        }
    }
}
