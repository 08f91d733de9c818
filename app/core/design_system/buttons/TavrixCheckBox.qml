import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A labelled check box that shows `checked` as its caller holds it: a tap on the box asks for the
// new value through `toggleRequested` and changes nothing itself. A caller that takes no changes
// sets `enabled` to false, which shows the box disabled.
Item {
    id: root

    property bool checked: false
    property string label
    // Corner radius 10 when set, else the theme's 3.
    property bool rounded: false
    property real boxScale: 1.0

    signal toggleRequested(bool value)

    implicitWidth: box.width * root.boxScale + (labelText.visible ? labelText.implicitWidth + 8 : 0) + 8
    implicitHeight: Math.max(box.height * root.boxScale, labelText.implicitHeight) + 8
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.label
    Accessible.checked: root.checked

    Rectangle {
        id: box

        anchors.verticalCenter: parent.verticalCenter
        x: 4 + (root.boxScale - 1) * width / 2
        width: 18
        height: 18
        scale: root.boxScale
        radius: root.rounded ? 10 : Theme.checkBoxRadius
        opacity: root.enabled ? 1 : 0.38
        color: root.checked ? Theme.focusButton : (boxArea.containsMouse ? Theme.hint : "transparent")
        border.width: root.checked ? 0 : 2
        border.color: Theme.text

        KitIcon {
            anchors.centerIn: parent
            file: "kit_check.svg"
            color: Theme.text
            size: 14
            visible: root.checked
        }

        Rectangle {
            anchors.centerIn: parent
            width: 36
            height: 36
            radius: 18
            color: Theme.unfocusButton
            opacity: 0.5
            visible: boxArea.pressed
            z: -1
        }

        MouseArea {
            id: boxArea

            anchors.fill: parent
            anchors.margins: -8
            hoverEnabled: true
            enabled: root.enabled
            cursorShape: Qt.PointingHandCursor
            onClicked: root.toggleRequested(!root.checked)
        }
    }

    Text {
        id: labelText

        anchors.left: box.right
        anchors.leftMargin: 8 + (root.boxScale - 1) * box.width / 2
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        font: Theme.font(Theme.titleSmall.pixelSize, 400)
        color: Theme.text
        visible: root.label.length > 0
    }
}
