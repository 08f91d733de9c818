import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A flat text action of the alerts. A button without an action is shown disabled (`enabled`).
KitButton {
    id: root

    property string label
    property color textColor: Theme.text

    implicitWidth: caption.implicitWidth + 24
    implicitHeight: caption.implicitHeight + 16 + 10
    hoverEnabled: true
    Accessible.name: root.label

    Rectangle {
        width: parent.width
        height: parent.height - 10
        radius: 4
        color: root.pressed ? Theme.withAlpha(root.textColor, 30) : (root.hovered ? Theme.withAlpha(root.textColor, 15) : "transparent")
    }

    Text {
        id: caption

        width: parent.width
        height: parent.height - 10
        text: root.label
        font: Theme.bodyMediumStrong
        color: root.textColor
        opacity: root.enabled ? 1 : 0.38
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
