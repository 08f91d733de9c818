import QtQuick
import QtQuick.Controls.Basic

// The base of the kit's buttons: a click asks for the tap, once. The second click of a
// double-click does not: its press was handled at the first click, and what that changed (a form
// cleared, a dialog closed, a list reordered) may have put something else under the pointer.
AbstractButton {
    id: root

    // False while the button shows that it is busy: clicks then ask for nothing.
    property bool acceptsTaps: true
    // The click under way is the second of a double-click.
    property bool isSecondClick: false

    signal tapRequested

    onClicked: {
        if (root.acceptsTaps && !root.isSecondClick)
            root.tapRequested();
        root.isSecondClick = false;
    }
    onDoubleClicked: root.isSecondClick = true
    onPressed: root.isSecondClick = false
}
