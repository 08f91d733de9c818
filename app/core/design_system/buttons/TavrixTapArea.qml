import QtQuick

// The pointer area of the kit's tappable cards and tiles: a click asks for the tap. The second
// click of a double-click never does: the first click was handled already, and what it changed
// (a dialog closed, a list reordered) may have put another card under the pointer.
MouseArea {
    id: root

    signal tapRequested

    cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor

    onClicked: root.tapRequested()
    // Taken, so that its release is no click.
    onDoubleClicked: function (mouse) {
        mouse.accepted = true;
    }
}
