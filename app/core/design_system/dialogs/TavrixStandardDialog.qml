import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The kit's dialog frame: a box of the given fractions of the window's width and height, which
// follows the window when it is resized. Escape and a tap outside close it; so does a view inside
// calling `closeDialog()` on its frame or emitting a `closeRequested` signal.
//
// A view with a form that its checks refused emits `revealFirstErrorRequested(form)`: the field
// highest in the dialog that shows an error scrolls into sight, its error line with it, and takes
// the keyboard, so that what is wrong is seen wherever the button that checked it lies; the
// field's caption (RegularTextField.caption), if it has one, comes into sight with it.
//
// A view that gives its `implicitHeight` gets at least that height, as far as the window allows;
// what still does not fit scrolls with the wheel and shows a scroll bar. A view without one fills
// the box.
KitModalPopup {
    id: root

    property Component content
    property real widthFraction: 0.4
    property real heightFraction: 0.8

    // Takes the keyboard focus, so that Escape reaches the close policy.
    focus: true
    padding: 0
    readonly property real windowHeight: root.parent ? root.parent.height : 0
    // The caller's view, made once the frame is complete.
    property Item view: null
    readonly property real wantedHeight: root.view?.implicitHeight ?? 0

    width: (root.parent ? root.parent.width : 0) * root.widthFraction
    height: Math.min(Math.max(root.windowHeight * root.heightFraction, root.wantedHeight), root.windowHeight - 2 * Theme.spacingXxl)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    surfaceColor: Theme.card
    surfaceRadius: Theme.largeRadius

    Flickable {
        id: frame

        function closeDialog(): void {
            root.close();
        }

        // Scrolls just far enough for all of `item` to be in sight (its top, if it is taller),
        // with a little room above for a label that floats on a field's border. A shown
        // `caption` (a field's check box above it) comes into sight with it: a field without
        // the words that name it says nothing of what it holds.
        function bringIntoView(item: Item, caption: Item): void {
            const box = item.mapToItem(frame.contentItem, 0, 0, item.width, item.height);
            const captionTop = caption && caption.visible ? caption.mapToItem(frame.contentItem, 0, 0).y : box.y;
            const top = Math.min(box.y, captionTop) - Theme.spacingM;
            const bottom = box.y + box.height + Theme.spacingS;
            let y = frame.contentY;
            if (bottom > y + frame.height)
                y = bottom - frame.height;
            if (top < y)
                y = top;
            frame.contentY = Math.max(0, Math.min(y, frame.contentHeight - frame.height));
        }

        function revealFirstError(form: TavrixFormKey): void {
            let first = null;
            let firstTop = 0;
            for (const field of form.fieldsWithErrors()) {
                const item = field as Item;
                if (!item || !item.visible)
                    continue;
                const top = item.mapToItem(frame.contentItem, 0, 0).y;
                if (first === null || top < firstTop) {
                    first = item;
                    firstTop = top;
                }
            }
            if (first === null)
                return;
            const field = first as RegularTextField;
            frame.bringIntoView(first, field ? field.caption : null);
            field?.input.forceActiveFocus();
        }

        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        contentHeight: root.view ? root.view.height : 0
        contentWidth: width

        ScrollBar.vertical: TavrixScrollBar {}

        Connections {
            target: root.view
            ignoreUnknownSignals: true

            function onCloseRequested(): void {
                root.close();
            }

            function onRevealFirstErrorRequested(form: TavrixFormKey): void {
                frame.revealFirstError(form);
            }
        }
    }

    // Made in its own component's context, not in a Loader's: a Loader gives the view a context
    // of its own, which a component of a file with bound components refuses to be made in.
    Component.onCompleted: {
        if (!root.content)
            return;
        root.view = root.content.createObject(frame.contentItem, {
            "width": Qt.binding(() => frame.width),
            "height": Qt.binding(() => Math.max(frame.height, root.wantedHeight))
        }) as Item;
    }
}
