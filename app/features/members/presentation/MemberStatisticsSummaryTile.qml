import QtQuick
import Tavrix

// One line of the quick summary: a label on the left, a count on the right.
Rectangle {
    id: root

    required property string label
    required property int count
    property color countColor: Theme.text

    implicitHeight: Theme.buttonHeight
    radius: Theme.cardRadius
    color: Theme.raised
    border.width: root.border.color.a > 0 ? Theme.borderWidth : 0
    border.color: "transparent"

    Text {
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingL
        anchors.right: countText.left
        anchors.rightMargin: Theme.spacingL
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.text
        font: Theme.bodyMedium
        text: root.label
        elide: Text.ElideRight
    }
    Text {
        id: countText

        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingL
        anchors.verticalCenter: parent.verticalCenter
        color: root.countColor
        font: Theme.titleMedium
        text: String(root.count)
    }
}
