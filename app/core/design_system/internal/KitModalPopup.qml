import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tavrix

// What the kit's dialogs share: a modal box over the whole window, centred in it, the window
// dimmed behind it, on a rounded surface. Each dialog gives its size, close policy and content.
Popup {
    id: root

    property color surfaceColor: Theme.page
    property real surfaceRadius: Theme.cardRadius
    // The surface's object name, for whoever looks for it.
    property string surfaceName

    parent: T.Overlay.overlay
    modal: true
    anchors.centerIn: parent

    T.Overlay.modal: Rectangle {
        color: Theme.scrim
    }

    background: Rectangle {
        objectName: root.surfaceName
        radius: root.surfaceRadius
        color: root.surfaceColor
    }
}
