import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A flat text action of the alerts. A button without an action is shown disabled (`enabled`).
AbstractButton {
    id: root

    property string label
    property color textColor: Theme.text

    signal tapRequested

    implicitWidth: caption.implicitWidth + 24
    implicitHeight: caption.implicitHeight + 16 + 10
    bottomInset: 10
    bottomPadding: 18
    hoverEnabled: true
    Accessible.name: root.label

    onClicked: root.tapRequested()

    background: Rectangle {
        radius: 4
        color: root.pressed ? Theme.withAlpha(root.textColor, 30) : (root.hovered ? Theme.withAlpha(root.textColor, 15) : "transparent")
    }

    contentItem: Text {
        id: caption

        text: root.label
        font: Theme.font(Theme.bodyMedium.pixelSize, 700)
        color: root.textColor
        opacity: root.enabled ? 1 : 0.38
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
