import QtQml

// Tells a page of the dashboard each time it becomes the page shown, and when another page takes
// its place. The page area makes a page at its first selection and keeps it, with its controller;
// so each showing, the first included, tells the page's controller to start as a new one would:
// a fresh state and its data read again.
QtObject {
    id: root

    // Whether the page is the one the dashboard's menu has selected.
    required property bool isShown
    // Whether the page has been shown since it was made: only then does it count as left.
    property bool hasBeenShown: false

    // The page became the page shown: at its making, and at each return to it.
    signal shown
    // Another page took its place.
    signal hidden

    onIsShownChanged: {
        if (root.isShown) {
            root.hasBeenShown = true;
            root.shown();
        } else if (root.hasBeenShown) {
            root.hidden();
        }
    }
    Component.onCompleted: {
        if (root.isShown) {
            root.hasBeenShown = true;
            root.shown();
        }
    }
}
