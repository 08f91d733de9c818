import QtQuick
import QtQuick.Controls.Basic

// The base of the kit's buttons, and the kit's one answer to a double-click. A click asks for the
// tap, once. The second click of a double-click does not: its press was handled at the first
// click, and what that changed (a form stored and cleared, a sale sent, a dialog closed, a list
// reordered) may have put something else under the pointer. A counter (`countsEveryClick`: a
// stepper's arrows, the cart's − and +, a product card of the point of sale) takes every click
// instead, so four quick taps count four.
// Space taps a button with the keyboard focus; with `tapsOnEnter` (cards, links), Enter and
// Return do too.
AbstractButton {
    id: root

    // False while the button shows that it is busy: clicks then ask for nothing.
    property bool acceptsTaps: true
    property bool tapsOnEnter: false
    property bool countsEveryClick: false

    signal tapRequested

    function enterTap(event: KeyEvent): void {
        event.accepted = root.tapsOnEnter;
        // Holding the key down is one tap.
        if (root.tapsOnEnter && !event.isAutoRepeat)
            root.tap();
    }

    function tap(): void {
        if (root.acceptsTaps)
            root.tapRequested();
    }

    Keys.onEnterPressed: event => root.enterTap(event)
    Keys.onReturnPressed: event => root.enterTap(event)

    // Qt 6.4 emits no `clicked` for the release that ends a double-click while `doubleClicked` is
    // handled; the flag keeps one tap per click should a release ever bring both.
    onPressed: clickState.isSecondClick = false
    onDoubleClicked: {
        clickState.isSecondClick = true;
        if (root.countsEveryClick)
            root.tap();
    }
    onClicked: {
        if (!clickState.isSecondClick)
            root.tap();
        clickState.isSecondClick = false;
    }

    // Internal: the click under way is the second of a double-click.
    QtObject {
        id: clickState

        property bool isSecondClick: false
    }
}
