import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A full-width bar that runs one action, in the colour its caller gives (red for removing, green
// for adding). While `loading` a small white progress indicator stands in for the label; the
// caller decides what a tap does meanwhile. It sends: the second click of a double-click asks for
// nothing.
KitButton {
    id: root

    property string label
    property color fillColor: Theme.accentEnd
    property bool loading: false

    implicitWidth: 320
    implicitHeight: Theme.buttonHeight
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: root.label
    text: root.label

    Rectangle {
        anchors.fill: parent
        radius: Theme.cardRadius
        color: root.fillColor
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.cardRadius
        color: Theme.hoverTint
        visible: root.hovered || root.pressed
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: Theme.cardRadius + 3
        color: "transparent"
        border.width: Theme.borderWidth
        border.color: Theme.focusBorder
        visible: root.visualFocus
    }
    Text {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 2 * Theme.spacingXxl)
        text: root.label
        font: Theme.displayMediumStrong
        color: Theme.text
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        visible: !root.loading
    }
    KitSpinner {
        anchors.centerIn: parent
        width: 20
        height: 20
        color: Theme.text
        visible: root.loading
    }
}
