import QtQuick
import QtQuick.Layouts
import Tavrix

// The password-reset form shown in the standard dialog. Its controller goes with the view, so
// each opening starts afresh.
Item {
    id: root

    readonly property ResetPasswordController controller: Controllers.resetPassword

    function send(): void {
        if (form.saveAndValidate())
            root.controller.onResetPasswordEvent(form.value("email"));
    }

    objectName: "changePasswordPage"

    Component.onDestruction: root.controller.onViewClosedEvent()

    TavrixFormKey {
        id: form
    }

    Flickable {
        anchors.fill: parent
        anchors.leftMargin: Theme.cardPadding
        anchors.rightMargin: Theme.cardPadding
        anchors.topMargin: Theme.spacingXxl
        clip: true
        contentHeight: column.implicitHeight

        ColumnLayout {
            id: column

            spacing: 0
            width: parent.width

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
}
