import QtQuick
import Tavrix

// A small status dot.
Rectangle {
    id: root

    property real size: 8

    implicitWidth: root.size
    implicitHeight: root.size
    radius: root.size / 2
    color: Theme.warningOrange
}
