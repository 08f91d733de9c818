import QtQuick
import QtQuick.Templates as T
import Tavrix

// Draws the toast service above every route and every dialog: the current toast in the top right
// corner and the persistent warning, which a sideways swipe removes. Meant to fill the window.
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

    Item {
        id: layer

        objectName: "toastLayer"
        anchors.fill: parent
        parent: root.windowOverlay ?? root
        z: root.stackingOrder

        TavrixToast {
            id: toast

            objectName: "toast"
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            anchors.topMargin: 100
            content: CustomSnackBar.toast
            opacity: CustomSnackBar.hasToast && CustomSnackBar.isToastVisible ? 1 : 0
            visible: CustomSnackBar.hasToast
            width: 370

            Behavior on opacity {
                NumberAnimation {
                    duration: CustomSnackBar.fadeMilliseconds
                }
            }
        }

        TavrixToast {
            id: persistent

            objectName: "persistentToast"
            anchors.top: parent.top
            anchors.topMargin: 20
            content: CustomSnackBar.persistentToast
            visible: CustomSnackBar.hasPersistentToast
            width: 370
            x: layer.width - width - 20
        }
    }

    // Where the warning is drawn (this item and the overlay both fill the window).
    Item {
        id: swipeArea

        height: persistent.height
        visible: persistent.visible
        width: persistent.width
        x: persistent.x
        y: persistent.y

        DragHandler {
            id: swipe

            target: persistent
            yAxis.enabled: false

            onActiveChanged: {
                if (swipe.active)
                    return;
                if (Math.abs(persistent.x - (layer.width - persistent.width - 20)) > persistent.width / 3)
                    CustomSnackBar.removePersistentToast();
                persistent.x = Qt.binding(() => layer.width - persistent.width - 20);
            }
        }
    }
}
