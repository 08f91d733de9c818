import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A button with its icon above its label, filled with the accent when `highlighted`. While
// `loading` a progress indicator takes the place of both; disabled, it ignores taps.
KitButton {
    id: root

    property string label
    property tavrixIconPicture picture
    property bool loading: false
    property bool highlighted: false
    // Every icon at one size, whatever size its picture has.
    property real iconSize: 28

    implicitWidth: 180
    implicitHeight: 72
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: root.label
    text: root.label

    acceptsTaps: !root.loading

    GradientBox {
        id: fill

        anchors.fill: parent
        radius: Theme.selectableRadius
        showsGradient: root.highlighted
        gradientStart: Theme.accentStart
        gradientEnd: Theme.accentEnd
        fillColor: root.highlighted ? Theme.accentStart : (root.hovered && root.enabled ? Theme.hoverTint : Theme.raised)
        border.width: root.highlighted ? 0 : 1
        border.color: Theme.thinBorder
        opacity: root.enabled || root.loading ? 1 : 0.5
    }
    Rectangle {
        anchors.fill: parent
        radius: fill.radius
        color: Theme.withAlpha(Theme.page, 60)
        visible: root.pressed
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: fill.radius + 3
        color: "transparent"
        border.width: Theme.borderWidth
        border.color: Theme.focusBorder
        visible: root.visualFocus
    }

    Column {
        anchors.centerIn: parent
        spacing: 6
        visible: !root.loading

        TavrixIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            height: root.iconSize
            picture: root.picture
            width: root.iconSize
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.width - 16)
            text: root.label
            font: Theme.displayMediumStrong
            color: Theme.text
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }
    }

    KitSpinner {
        objectName: "tileSpinner"
        anchors.centerIn: parent
        width: 24
        height: 24
        color: Theme.text
        visible: root.loading
    }
}
