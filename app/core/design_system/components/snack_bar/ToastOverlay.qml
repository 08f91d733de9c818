import QtQuick
import QtQuick.Templates as T
import Tavrix

// Draws the toast service above every route and every dialog: the current toast in the top right
// corner (at the bottom, beside a panel that the toasts keep clear) and the persistent warning, which a sideways swipe removes. Meant to fill the window.
//
// The toasts are drawn in the window's popup overlay, stacked above the popups and their modal
// dim, so that one raised while a dialog is open is not dimmed. They take no input there: the
// warning's swipe is caught in this item, in the view's own layer below the dialogs, so a toast
// drawn over a dialog never takes the dialog's clicks. Outside a window the toasts stay here.
Item {
    id: root

    // The popup overlay of this item's window, once it is in one.
    readonly property Item windowOverlay: T.Overlay.overlay
    // Above any popup of the kit (they all keep the default z of 0) and its dim.
    readonly property real stackingOrder: 1000000
    // The persistent warning while it is up.
    readonly property Item warning: persistentSlot.item as Item
    // The shown panel that the toasts keep off, or null.
    readonly property Item keptClear: {
        const panel = ToastPlacement.keptClear;
        return panel && panel.visible && panel.parent && layer.width > 0 ? panel : null;
    }
    // The toast's distance from the window's right edge: 24, or as far again left of a panel
    // that the toasts keep off.
    readonly property real toastRightMargin: {
        const panel = root.keptClear;
        if (!panel)
            return 24;
        // The panel's place in its parent follows a resize of the window; its parent's place,
        // mapped (which follows nothing by itself), moves only with the window's width.
        const left = panel.parent.mapToItem(layer, 0, 0).x + panel.x;
        return Math.max(24, layer.width - left + 24);
    }

    Item {
        id: layer

        objectName: "toastLayer"
        anchors.fill: parent
        // Holds no point of its own: the popup overlay lets the wheel through only to an item
        // of an open modal popup, and it looks for that item on top of the stack — which this
        // layer, filling the window above the popups, would otherwise be.
        containmentMask: QtObject {
            function contains(point: point): bool {
                return false;
            }
        }
        parent: root.windowOverlay ?? root
        z: root.stackingOrder

        // Each toast is made while it is up: a toast's texts load the font database, which
        // the window's first frame does not need.
        Loader {
            objectName: "toastSlot"
            anchors.right: parent.right
            anchors.rightMargin: root.toastRightMargin
            active: CustomSnackBar.hasToast
            width: 370
            // Beside a panel kept clear it stands at the bottom: at the top it covered what
            // lies left of the panel at its top, the point of sale's search field and first card.
            y: root.keptClear ? layer.height - height - 24 : 100

            sourceComponent: TavrixToast {
                objectName: "toast"
                content: CustomSnackBar.toast
                // Made invisible, so that its first showing fades in as well.
                opacity: 0

                Behavior on opacity {
                    NumberAnimation {
                        duration: CustomSnackBar.fadeMilliseconds
                    }
                }

                Component.onCompleted: opacity = Qt.binding(() => CustomSnackBar.isToastVisible ? 1 : 0)
            }
        }

        Loader {
            id: persistentSlot

            anchors.top: parent.top
            anchors.topMargin: 20
            active: CustomSnackBar.hasPersistentToast
            width: 370
            x: layer.width - width - 20

            // The swipe moves the warning inside its slot; at rest it sits at 0.
            sourceComponent: TavrixToast {
                objectName: "persistentToast"
                content: CustomSnackBar.persistentToast
            }
        }
    }

    // Where the warning is drawn (this item and the overlay both fill the window).
    Item {
        id: swipeArea

        height: persistentSlot.height
        visible: root.warning !== null
        width: persistentSlot.width
        x: persistentSlot.x
        y: persistentSlot.y

        DragHandler {
            id: swipe

            target: root.warning
            yAxis.enabled: false

            onActiveChanged: {
                if (swipe.active || root.warning === null)
                    return;
                if (Math.abs(root.warning.x) > persistentSlot.width / 3)
                    CustomSnackBar.removePersistentToast();
                else
                    root.warning.x = 0;
            }
        }
    }
}
