import QtQuick
import Tavrix

// The sign-out's confirmation: "Cancel" closes it and changes nothing, "Confirm" runs the
// profile's sign-out, which closes it when done.
SimpleAlertDialogWithTwoButtons {
    id: root

    property ProfileController controller: null

    objectName: "signOutDialog"
    //% "Cancel"
    cancelText: qsTrId("cancel")
    cancelTextColor: Theme.muted
    //% "Confirm"
    confirmText: qsTrId("confirm")
    kind: ModalTypes.Warning
    //% "Are you sure you want to log out?"
    text: qsTrId("log_out_confirmation")
    //% "Warning"
    title: qsTrId("warning")
    onConfirmTapped: root.controller.onSignOutEvent()

    Connections {
        function onCloseDialogRequested(): void {
            root.close();
        }

        target: root.controller
    }
}
