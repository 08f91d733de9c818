import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// An entry of the dashboard's navigation menu.
KitButton {
    id: root

    property string label
    property bool selected: false
    property real cornerRadius: 12

    implicitHeight: 56
    implicitWidth: 220
    hoverEnabled: true
    Accessible.name: root.label

    background: GradientBox {
        radius: root.cornerRadius
        showsGradient: root.selected
        gradientStart: Theme.softAccentStart
        gradientEnd: Theme.softAccentEnd
        fillColor: root.hovered ? Theme.hoverTint : "transparent"
        border.width: root.selected ? 1 : 0
        border.color: root.selected ? Theme.softAccentBorder : "transparent"
    }

    contentItem: Text {
        text: root.label
        font: Theme.font(16, 500)
        color: root.selected ? Theme.accentText : Theme.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
