import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// An arrow of the month swapper.
AbstractButton {
    id: root

    property string iconFile
    property color color: Theme.text

    signal tapRequested

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    Accessible.name: root.iconFile

    onClicked: root.tapRequested()

    background: Rectangle {
        radius: 20
        color: root.pressed ? Theme.withAlpha(root.color, 40) : (root.hovered ? Theme.withAlpha(root.color, 20) : "transparent")
    }

    contentItem: Item {
        KitIcon {
            anchors.centerIn: parent
            file: root.iconFile
            color: root.color
            size: 24
        }
    }
}
