import QtQuick
import Tavrix

// A rectangular placeholder with space below it; without a size it fills the space it is given.
Item {
    id: root

    property real boxWidth: -1
    property real boxHeight: -1
    property real spaceBelow: 0
    property real cornerRadius: 12
    property bool animated: true

    implicitWidth: root.boxWidth >= 0 ? root.boxWidth : 64
    implicitHeight: (root.boxHeight >= 0 ? root.boxHeight : 64) + root.spaceBelow

    ShimmerContainer {
        width: root.boxWidth >= 0 ? root.boxWidth : root.width
        height: root.boxHeight >= 0 ? root.boxHeight : root.height - root.spaceBelow
        animated: root.animated
        cornerRadius: root.cornerRadius
    }
}
