import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A button of the pagination: selected (the current page), enabled or disabled.
AbstractButton {
    id: root

    property string label
    property bool selected: false
    property real minimumWidth: 40

    signal tapRequested

    implicitWidth: Math.max(root.minimumWidth, caption.implicitWidth + 24)
    implicitHeight: 40
    Accessible.name: root.label

    onClicked: root.tapRequested()

    GradientBox {
        anchors.fill: parent
        radius: 12
        showsGradient: root.selected
        fillColor: root.enabled ? Theme.card : Theme.withAlpha(Theme.muted, 18)
    }

    Text {
        id: caption

        anchors.fill: parent
        text: root.label
        font: Theme.displayMediumStrong
        color: root.enabled ? Theme.text : Theme.withAlpha(Theme.muted, 120)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
