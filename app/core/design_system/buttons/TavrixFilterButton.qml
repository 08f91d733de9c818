import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A toggle chip of toolbars and statistics filters.
KitButton {
    id: root

    property string label
    property bool selected: false
    // An optional leading view (an icon).
    property Component leading: null

    implicitHeight: 40
    implicitWidth: row.implicitWidth + 32
    hoverEnabled: true
    Accessible.name: root.label

    GradientBox {
        anchors.fill: parent
        radius: 14
        border.width: 1.5
        border.color: root.selected ? "transparent" : Theme.thinBorder
        showsGradient: root.selected
        fillColor: Theme.card
    }

    Item {
        anchors.fill: parent

        Row {
            id: row

            anchors.centerIn: parent
            spacing: 8

            Loader {
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: root.leading
                active: root.leading !== null
                visible: active
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                font: Theme.titleSmall
                color: Theme.text
            }
        }
    }
}
