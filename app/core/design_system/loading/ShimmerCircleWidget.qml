import QtQuick
import Tavrix

// A round placeholder for an avatar or an icon.
ShimmerContainer {
    id: root

    property real diameter: 40

    width: root.diameter
    height: root.diameter
    implicitWidth: root.diameter
    implicitHeight: root.diameter
    circle: true
}
