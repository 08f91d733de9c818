import QtQuick
import Tavrix

// One stroke-drawn icon of the application's resources, tinted.
Image {
    id: root

    property string file
    property color color: Theme.text
    property real size: 24

    sourceSize.width: root.size
    sourceSize.height: root.size
    width: root.size
    height: root.size
    fillMode: Image.PreserveAspectFit
    source: root.file.length > 0 ? KitIcons.tinted(root.file, root.color) : ""
}
