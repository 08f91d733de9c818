import QtQuick
import Tavrix

// One label and value of a plan card: the label muted, the value bold in `valueColor` when one
// is given, else plain in the text colour; optionally a dot after it.
Row {
    id: root

    property string label
    property string value
    property color valueColor: "transparent"
    property bool hasDot: false

    readonly property bool hasValueColor: root.valueColor.a > 0

    spacing: Theme.spacingXs

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        font: Theme.bodyMedium
        color: Theme.hint
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.value
        textFormat: Text.PlainText
        font: root.hasValueColor ? Theme.bodyMediumStrong : Theme.font(Theme.bodyMedium.pixelSize, Font.Normal)
        color: root.hasValueColor ? root.valueColor : Theme.text
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.spacingXs
        height: Theme.spacingXs
        radius: width / 2
        color: Theme.focusButton
        visible: root.hasDot
    }
}
