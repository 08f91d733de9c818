import QtQuick
import Tavrix

// The selected member's buttons: one per detail page, the removal, the paid period and, for a
// member whose payment is overdue, a line that says so.
Column {
    id: root

    required property SelectedMemberController controller

    readonly property SelectedMemberState memberState: root.controller.state

    // Reads the language, so that a binding that calls it follows a switch of language.
    function dateText(moment: date, language: string): string {
        return language === "" ? "" : TransformDateController.prettyDate(moment, false);
    }
    function openPaymentUpdate(): void {
        if (root.memberState.isPaymentStillActive)
            stillActiveDialog.open();
        else
            root.controller.onSwitchSelectedMemberPageEvent(2);
    }

    spacing: Theme.spacingM

    TavrixInfoSelectableButton {
        objectName: "userDetailsButton"
        width: root.width
        selected: root.memberState.pageIndex === 0
        //% "User details"
        title: qsTrId("user_details")
        onTapRequested: root.controller.onSwitchSelectedMemberPageEvent(0)
    }
    TavrixInfoSelectableButton {
        objectName: "paymentsButton"
        width: root.width
        selected: root.memberState.pageIndex === 1
        //% "Payments"
        title: qsTrId("payments")
        onTapRequested: root.controller.onSwitchSelectedMemberPageEvent(1)
    }
    TavrixInfoSelectableButton {
        objectName: "gymAccessButton"
        width: root.width
        selected: root.memberState.pageIndex === 3
        //% "Gym access"
        title: qsTrId("gym_access")
        visible: !root.memberState.isOverdue
        onTapRequested: root.controller.onSwitchSelectedMemberPageEvent(3)
    }
    TavrixInfoSelectableButton {
        objectName: "accessHistoryButton"
        width: root.width
        selected: root.memberState.pageIndex === 4
        //% "Access history"
        title: qsTrId("access_history")
        visible: root.controller.storeUserHistory
        onTapRequested: root.controller.onSwitchSelectedMemberPageEvent(4)
    }
    TavrixInfoSelectableButton {
        objectName: "removeMemberButton"
        width: root.width
        //% "Remove Member"
        title: qsTrId("remove_member")
        onTapRequested: removeDialog.open()
    }
    TavrixInfoSelectableButton {
        objectName: "paidUntilButton"
        width: root.width
        selected: root.memberState.pageIndex === 2
        subtitle: root.dateText(root.memberState.paidUntil, InterfaceLanguage.code)
        //% "Paid until"
        title: qsTrId("paid_until")
        onTapRequested: root.openPaymentUpdate()
    }
    Text {
        objectName: "paymentOverdueText"
        width: root.width
        color: Theme.dangerText
        font: Theme.bodyMedium
        //% "Payment is overdue for this member."
        text: qsTrId("payment_overdue_for_member")
        visible: root.memberState.isOverdue
        wrapMode: Text.WordWrap
    }

    SimpleAlertDialogWithOneButton {
        id: stillActiveDialog

        objectName: "paymentStillActiveDialog"
        //% "Change anyway"
        buttonText: qsTrId("change_anyway")
        //% "This member still have a valid subscription.\nPlease update after it's expired."
        text: qsTrId("member_still_has_valid_subscription")
        //% "Notice"
        title: qsTrId("notice")
        onButtonTapped: root.controller.onSwitchSelectedMemberPageEvent(2)
    }
    SimpleAlertDialogWithTwoButtons {
        id: removeDialog

        objectName: "removeMemberDialog"
        //% "Cancel"
        cancelText: qsTrId("cancel")
        //% "Continue"
        confirmText: qsTrId("continue")
        confirmTextColor: Theme.dangerText
        kind: ModalTypes.Warning
        //% "Are you sure you want to delete this member?"
        text: qsTrId("delete_member_confirmation")
        //% "Warning"
        title: qsTrId("warning")
        onConfirmTapped: {
            removeDialog.close();
            root.controller.onDeleteMemberEvent();
        }
    }
}
