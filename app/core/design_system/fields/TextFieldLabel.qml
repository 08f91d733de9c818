import QtQuick
import Tavrix

// The small label above a form field.
Text {
    id: root

    property color labelColor: Theme.muted
    property real size: 12
    property int weight: 700
    property real spacing: 0.6

    font.family: Theme.fontFamily
    font.pixelSize: root.size
    font.weight: root.weight
    font.letterSpacing: root.spacing
    color: root.labelColor
}
