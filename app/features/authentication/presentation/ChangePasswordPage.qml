import QtQuick
import QtQuick.Layouts
import Tavrix

// The password-reset form shown in the standard dialog. Its controller goes with the view, so
// each opening starts afresh. Its implicit height is the whole form's, which the dialog makes room
// for (or scrolls).
Item {
    id: root

    readonly property ResetPasswordController controller: Controllers.resetPassword

    function send(): void {
        if (form.saveAndValidate())
            root.controller.onResetPasswordEvent(form.value("email"));
    }

    objectName: "changePasswordPage"
    implicitHeight: column.implicitHeight + Theme.spacingXxl + Theme.cardPadding

    Component.onDestruction: root.controller.onViewClosedEvent()

    TavrixFormKey {
        id: form
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.leftMargin: Theme.cardPadding
        anchors.right: parent.right
        anchors.rightMargin: Theme.cardPadding
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingXxl
        spacing: 0

        Text {
            Layout.fillWidth: true
            color: Theme.text
            font: Theme.titleMedium
            //% "Reset your password "
            text: qsTrId("reset_your_password")
            wrapMode: Text.WordWrap
        }

        Item {
            Layout.preferredHeight: Theme.spacingM
        }

        Text {
            Layout.fillWidth: true
            color: Theme.muted
            font: Theme.bodyMedium
            //% "Notice, the email should be the one associated with your account."
            text: qsTrId("reset_password_account_email_notice")
            wrapMode: Text.WordWrap
        }

        Text {
            Layout.fillWidth: true
            color: Theme.muted
            font: Theme.bodyMedium
            //% "We'll send you an email to reset your password."
            text: qsTrId("reset_password_email_info")
            wrapMode: Text.WordWrap
        }

        Item {
            Layout.preferredHeight: Theme.spacingXxl
        }

        RegularTextField {
            objectName: "resetEmailField"
            Layout.fillWidth: true
            form: form
            hint: "admin@example.com"
            //% "Email"
            label: qsTrId("email")
            name: "email"
            validator: FormValidators.compose([FormValidators.required(), FormValidators.email()])
            onSubmitted: root.send()
        }

        Item {
            Layout.preferredHeight: Theme.spacingXxl
        }

        TavrixPrimaryButton {
            objectName: "continueButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: Theme.buttonHeight
            Layout.preferredWidth: Theme.buttonWidth
            kind: PrimaryButtonType.Focus
            //% "Continue"
            label: qsTrId("continue")
            loading: root.controller.state.isLoading
            onTapRequested: root.send()
        }
    }
}
