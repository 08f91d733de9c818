import QtQuick
import QtQuick.Controls.Basic

// The base of the kit's buttons: a click asks for the tap, once. The second click of a
// double-click does not: its press was handled at the first click, and what that changed (a form
// cleared, a dialog closed, a list reordered) may have put something else under the pointer.
// Space taps a button with the keyboard focus; with `tapsOnEnter` (cards, links), Enter and
// Return do too.
AbstractButton {
    id: root

    // False while the button shows that it is busy: clicks then ask for nothing.
    property bool acceptsTaps: true
    property bool tapsOnEnter: false
    // The click under way is the second of a double-click.
    property bool isSecondClick: false

    signal tapRequested

    function enterTap(event: KeyEvent): void {
        event.accepted = root.tapsOnEnter;
        // Holding the key down is one tap.
        if (root.tapsOnEnter && root.acceptsTaps && !event.isAutoRepeat)
            root.tapRequested();
    }

    Keys.onEnterPressed: event => root.enterTap(event)
    Keys.onReturnPressed: event => root.enterTap(event)

    onClicked: {
        if (root.acceptsTaps && !root.isSecondClick)
            root.tapRequested();
        root.isSecondClick = false;
    }
    onDoubleClicked: root.isSecondClick = true
    onPressed: root.isSecondClick = false
}
