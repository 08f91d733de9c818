import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// An expandable header: the title, and below it the items while expanded. The caller opens and
// closes it through `expanded` (a tap on the title asks through `toggleRequested`).
Rectangle {
    id: root

    property string title
    property color textColor: Theme.text
    property bool expanded: false
    default property alias items: itemColumn.data

    signal toggleRequested(bool expanded)

    implicitWidth: 320
    implicitHeight: header.height + (root.expanded ? itemColumn.implicitHeight : 0)
    radius: 10
    color: "transparent"
    clip: true

    AbstractButton {
        id: header

        width: parent.width
        height: 56
        Accessible.name: root.title
        onClicked: root.toggleRequested(!root.expanded)

        Item {
            anchors.fill: parent

            Text {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: arrow.left
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                font: Theme.displayLarge
                color: root.textColor
                elide: Text.ElideRight
            }
            KitIcon {
                id: arrow

                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                file: root.expanded ? "kit_chevron_up.svg" : "kit_chevron_down.svg"
                color: Theme.text
                size: 24
            }
        }
    }

    Column {
        id: itemColumn

        anchors.top: header.bottom
        width: parent.width
        visible: root.expanded
    }
}
