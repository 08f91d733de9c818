import QtQuick
import QtQuick.Layouts
import Tavrix

// The bulk e-mail to the inactive members: a subject and a text, both required; "Send email"
// sends them trimmed and closes the dialog once the mail went out. After a failure the dialog
// stays open with the texts as typed.
Item {
    id: root

    readonly property AllMembersController controller: Controllers.allMembers
    readonly property bool isSending: root.controller !== null && root.controller.state.isSendingEmail

    signal closeRequested

    function send(): void {
        if (!root.controller || !form.saveAndValidate())
            return;
        root.controller.onSendBulkEmailEvent(content.text.trim(), title.text.trim());
    }

    Connections {
        target: root.controller

        function onBulkEmailSent(): void {
            root.closeRequested();
        }
    }

    TavrixFormKey {
        id: form
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingXxl
        spacing: Theme.spacingL

        Text {
            Layout.fillWidth: true
            color: Theme.text
            font: Theme.headlineMedium
            //% "Send email"
            text: qsTrId("send_email")
        }
        Text {
            Layout.fillWidth: true
            color: Theme.muted
            font: Theme.bodyMedium
            //% "Send a bulk email to inactive members from this gym."
            text: qsTrId("bulk_email_to_inactive_members_description")
            wrapMode: Text.WordWrap
        }
        RegularTextField {
            id: title

            objectName: "emailTitle"
            Layout.fillWidth: true
            name: "title"
            //% "Title"
            label: qsTrId("title")
            hint: qsTrId("title")
            validator: FormValidators.required()
            form: form
        }
        RegularTextField {
            id: content

            objectName: "emailContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            name: "content"
            //% "Content"
            label: qsTrId("content")
            hint: qsTrId("content")
            maxLines: MembersLayout.emailContentLines
            fillsHeight: true
            validator: FormValidators.required()
            form: form
        }
        TavrixPrimaryButton {
            objectName: "sendEmailConfirm"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: MembersLayout.sendEmailButtonWidth
            Layout.preferredHeight: Theme.buttonHeight
            kind: PrimaryButtonType.Focus
            label: qsTrId("send_email")
            loading: root.isSending
            onTapRequested: root.send()
        }
    }
}
