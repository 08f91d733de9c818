import QtQuick
import Tavrix

// "Send email" of the inactive members' tab: opens the bulk e-mail dialog. A file of its own:
// the dialog frame shows the dialog's component in its own context.
TavrixPrimaryButton {
    id: root

    objectName: "sendEmailButton"
    kind: PrimaryButtonType.Unfocus
    //% "Send email"
    label: qsTrId("send_email")

    onTapRequested: TavrixDialogHandler.showDialogTavrix(root, emailDialog, {
        "widthMultiplier": MembersLayout.emailDialogWidthFraction,
        "heightMultiplier": MembersLayout.emailDialogHeightFraction
    })

    Component {
        id: emailDialog

        SendInactiveMembersEmailDialog {}
    }
}
