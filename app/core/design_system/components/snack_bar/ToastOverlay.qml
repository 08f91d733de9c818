import QtQuick
import Tavrix

// Draws the toast service above every route: the current toast in the top right corner and the
// persistent warning, which a sideways swipe removes.
Item {
    id: root

    TavrixToast {
        id: toast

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

        anchors.top: parent.top
        anchors.topMargin: 20
        content: CustomSnackBar.persistentToast
        visible: CustomSnackBar.hasPersistentToast
        width: 370
        x: root.width - width - 20

        DragHandler {
            id: swipe

            target: persistent
            yAxis.enabled: false

            onActiveChanged: {
                if (swipe.active)
                    return;
                if (Math.abs(persistent.x - (root.width - persistent.width - 20)) > persistent.width / 3)
                    CustomSnackBar.removePersistentToast();
                persistent.x = Qt.binding(() => root.width - persistent.width - 20);
            }
        }
    }
}
