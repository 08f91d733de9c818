import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The period of the chosen plan: the way back to the plans, the extend and discount choices,
// the range calendar and "Update". The controller decides what a press of "Update" does; the
// page shows the warnings it asks for.
ScrollView {
    id: root

    required property MemberUpdatePaymentController controller
    readonly property MemberUpdatePaymentState paymentState: root.controller ? root.controller.state : null

    objectName: "UpdatePaymentPage"
    contentWidth: availableWidth
    clip: true

    Connections {
        target: root.controller

        function onPeriodWarningRequested(): void {
            //% "Please make sure you select the period."
            warning.text = qsTrId("select_period_warning");
            warning.open();
        }
        function onRequirementWarningRequested(): void {
            warning.text = qsTrId("subscription_requires_partner_or_child");
            warning.open();
        }
    }

    SimpleAlertDialogWithOneButton {
        id: warning

        objectName: "paymentWarning"
        //% "Warning"
        title: qsTrId("warning")
        //% "Ok"
        buttonText: qsTrId("ok")
    }

    Column {
        width: root.availableWidth
        spacing: Theme.spacingL

        TavrixBackButton {
            objectName: "paymentBackButton"
            navigatesBack: false
            visible: root.paymentState !== null && root.paymentState.hasMultipleSubscriptions
            onBackRequested: root.controller.onGoToSelectSubscriptionPageEvent()
        }
        TavrixCheckBox {
            objectName: "extendPaymentCheckBox"
            visible: root.paymentState !== null && root.paymentState.isExtendChoiceShown
            checked: root.paymentState !== null && root.paymentState.isExtendPayment
            //% "Extend current payment"
            label: qsTrId("extend_current_payment")
            onToggleRequested: value => root.controller.onCheckExtendPaymentEvent(value)
        }
        SelectableTile {
            objectName: "applyDiscountTile"
            width: Math.min(MembersLayout.maxCardWidth, root.availableWidth)
            visible: root.paymentState !== null && root.paymentState.isDiscountTileShown
            selected: root.paymentState !== null && root.paymentState.applyDiscount
            text: qsTrId("apply_discount_of").arg(root.paymentState ? root.paymentState.selectedApplyDiscountLabel : "")
            onTapRequested: root.controller.onApplyDiscountToggledEvent()
            onToggleRequested: value => root.controller.onApplyDiscountCheckedEvent(value)
        }
        UpdatePaymentCalendar {
            width: Math.min(MembersLayout.maxCardWidth, root.availableWidth)
            controller: root.controller
        }
        TavrixPrimaryButton {
            objectName: "updatePaymentButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.buttonWidth
            height: Theme.buttonHeight
            kind: PrimaryButtonType.Focus
            loading: root.paymentState !== null && root.paymentState.isUpdatingPayment
            //% "Update"
            label: qsTrId("update_text")
            onTapRequested: root.controller.onUpdatePressedEvent()
        }
    }
}
