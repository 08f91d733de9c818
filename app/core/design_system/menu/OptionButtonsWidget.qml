import QtQuick
import Tavrix

// The options button that a screen places: a 64 × 64 box with the button centred in it.
Item {
    id: root

    // MenuOptionItem objects.
    property var entries: []

    implicitWidth: 64
    implicitHeight: 64

    OptionsMenuButton {
        anchors.centerIn: parent
        entries: root.entries
        iconFile: "kit_dots_vertical.svg"
        iconSize: 25
        buttonSize: 42
    }
}
