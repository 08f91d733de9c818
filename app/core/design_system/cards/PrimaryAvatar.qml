import QtQuick
import Tavrix

// A circle of a colour with the initial of a name.
Rectangle {
    id: root

    property string name
    property real size: 56

    implicitWidth: root.size
    implicitHeight: root.size
    radius: width / 2
    Accessible.name: root.name

    Text {
        anchors.centerIn: parent
        text: KitRules.initialOf(root.name)
        font: Theme.headlineMedium
        color: Theme.text
    }
}
