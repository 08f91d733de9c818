import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A rounded square with the accent gradient and the initial of a name; it can be tapped.
AbstractButton {
    id: root

    property string name
    property real size: 56
    property color gradientStart: Theme.accentStart
    property color gradientEnd: Theme.accentEnd

    signal tapRequested

    implicitWidth: root.size
    implicitHeight: root.size
    Accessible.name: root.name

    onClicked: root.tapRequested()

    background: GradientBox {
        radius: 14
        gradientStart: root.gradientStart
        gradientEnd: root.gradientEnd
    }

    contentItem: Text {
        text: KitRules.initialOf(root.name)
        font: Theme.headlineMedium
        color: Theme.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
