import QtQuick
import Tavrix

// A label in capitals over its value, at the bottom of an item card. Given less width than its
// texts take, the value shrinks to fit (down to the size of the label) and, beyond that, is cut
// with an ellipsis: it never runs past its column.
Item {
    id: root

    property string label
    property string value
    property color valueColor: Theme.text
    property int horizontalAlignment: Text.AlignLeft

    implicitWidth: Math.max(labelText.implicitWidth, valueMetrics.advanceWidth)
    implicitHeight: labelText.implicitHeight + Theme.spacingXs + valueText.implicitHeight

    Text {
        id: labelText

        anchors.left: parent.left
        anchors.right: parent.right
        color: Theme.muted
        elide: root.horizontalAlignment === Text.AlignRight ? Text.ElideLeft : Text.ElideRight
        font: Theme.font(Theme.bodySmall.pixelSize, 600)
        horizontalAlignment: root.horizontalAlignment
        text: root.label.toUpperCase()
    }

    // The value's width at its full size: a text that shrinks to fit reports the width it has.
    TextMetrics {
        id: valueMetrics

        font: Theme.bodyLargeStrong
        text: root.value
    }

    Text {
        id: valueText

        objectName: "cardInfoValue"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: labelText.bottom
        anchors.topMargin: Theme.spacingXs
        color: root.valueColor
        elide: Text.ElideRight
        font: Theme.bodyLargeStrong
        fontSizeMode: Text.HorizontalFit
        // A value shrunk to fit keeps its line's foot where its neighbour's is.
        height: implicitHeight
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: Text.AlignBottom
        minimumPixelSize: Theme.bodySmall.pixelSize
        text: root.value
        textFormat: Text.PlainText
    }
}
