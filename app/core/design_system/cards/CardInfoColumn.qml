import QtQuick
import Tavrix

// A label in capitals over its value, at the bottom of an item card.
Column {
    id: root

    property string label
    property string value
    property color valueColor: Theme.text
    property int horizontalAlignment: Text.AlignLeft

    spacing: Theme.spacingXs
    Text {
        anchors.left: root.horizontalAlignment === Text.AlignLeft ? parent.left : undefined
        anchors.right: root.horizontalAlignment === Text.AlignRight ? parent.right : undefined
        color: Theme.muted
        font: Theme.font(Theme.bodySmall.pixelSize, 600)
        text: root.label.toUpperCase()
    }

    Text {
        anchors.left: root.horizontalAlignment === Text.AlignLeft ? parent.left : undefined
        anchors.right: root.horizontalAlignment === Text.AlignRight ? parent.right : undefined
        color: root.valueColor
        font: Theme.bodyLargeStrong
        text: root.value
        textFormat: Text.PlainText
    }
}
