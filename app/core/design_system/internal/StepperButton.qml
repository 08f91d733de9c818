import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A square button of the number stepper. It counts every click: a double-click moves the number
// by two.
KitButton {
    id: root

    property string label

    countsEveryClick: true
    implicitWidth: 52
    implicitHeight: 52
    Accessible.name: root.label

    background: Rectangle {
        radius: 16
        color: "transparent"
        border.width: 2
        border.color: Theme.withAlpha(Theme.muted, 80)
    }

    contentItem: Text {
        text: root.label
        font: Theme.font(Theme.displayLarge.pixelSize, 500)
        color: root.enabled ? Theme.text : Theme.withAlpha(Theme.muted, 90)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
