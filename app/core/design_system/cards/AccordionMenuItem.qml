import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// One full-width text button of an accordion, with a divider below unless it is the last.
Column {
    id: root

    property string text
    property bool isLast: false

    signal tapRequested

    width: parent ? parent.width : 320
    padding: 12
    spacing: 12

    AbstractButton {
        id: button

        width: root.width - 24
        height: 40
        hoverEnabled: true
        Accessible.name: root.text
        onClicked: root.tapRequested()

        background: Rectangle {
            radius: 4
            color: button.hovered ? Theme.hoverTint : "transparent"
        }

        contentItem: Text {
            leftPadding: 8
            text: root.text
            font: Theme.displayMediumStrong
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
        }
    }
    TavrixDivider {
        width: root.width - 24
        color: Theme.muted
        visible: !root.isLast
    }
}
