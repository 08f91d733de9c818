import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A small square button that shows an icon (`picture`) or a one-character glyph ("+", "−").
// Disabled, it greys its content and ignores taps; `accessibleName` names it for assistive
// technology and tests.
KitButton {
    id: root

    property tavrixIconPicture picture
    property string glyph
    property string accessibleName
    property bool outlined: false
    property real size: 36

    implicitWidth: root.size
    implicitHeight: root.size
    hoverEnabled: true
    Accessible.name: root.accessibleName

    background: Rectangle {
        radius: Theme.menuRadius
        color: root.enabled && (root.hovered || root.visualFocus) ? Theme.hoverTint : "transparent"
        border.width: root.outlined ? Theme.borderWidth : 0
        border.color: Theme.withAlpha(Theme.muted, 80)
    }

    contentItem: Item {
        TavrixIcon {
            anchors.centerIn: parent
            opacity: root.enabled ? 1 : 0.35
            picture: root.picture
            visible: root.glyph.length === 0
        }

        Text {
            anchors.centerIn: parent
            color: root.enabled ? Theme.text : Theme.withAlpha(Theme.muted, 90)
            font: Theme.font(Theme.headlineMedium.pixelSize, 600)
            text: root.glyph
            visible: root.glyph.length > 0
        }
    }
}
