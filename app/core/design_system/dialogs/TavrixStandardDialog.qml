import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tavrix

// The kit's dialog frame: a box of the given fractions of the window's width and height, which
// follows the window when it is resized. Escape and a tap outside close it; so does a view inside
// calling `closeDialog()` on its frame or emitting a `closeRequested` signal.
Popup {
    id: root

    property Component content
    property real widthFraction: 0.4
    property real heightFraction: 0.8

    parent: T.Overlay.overlay
    modal: true
    // Takes the keyboard focus, so that Escape reaches the close policy.
    focus: true
    anchors.centerIn: parent
    padding: 0
    width: (root.parent ? root.parent.width : 0) * root.widthFraction
    height: (root.parent ? root.parent.height : 0) * root.heightFraction
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    T.Overlay.modal: Rectangle {
        color: "#8A000000"
    }

    background: Rectangle {
        radius: 16
        color: Theme.card
    }

    Item {
        id: frame

        function closeDialog(): void {
            root.close();
        }

        anchors.fill: parent

        Loader {
            id: contentLoader

            anchors.fill: parent
            sourceComponent: root.content
        }
        Connections {
            target: contentLoader.item
            ignoreUnknownSignals: true

            function onCloseRequested(): void {
                root.close();
            }
        }
    }
}
