import QtQuick
import QtQuick.Layouts
import Tavrix

// The invitation of a new member: the address a user registered with in the members' app; the
// button sends it once the form's checks pass.
Rectangle {
    id: root

    required property HomeController controller

    function submit(): void {
        if (form.saveAndValidate())
            root.controller.onAddMemberEvent();
    }

    objectName: "addMemberCard"
    color: Theme.card
    implicitHeight: column.implicitHeight + 2 * Theme.spacingM
    radius: Theme.cardRadius

    TavrixFormKey {
        id: form
    }

    // The field takes over its text once typed in; the state's address (emptied after an
    // invitation) is written back to it.
    Connections {
        function onEmailChanged(): void {
            emailField.text = root.controller.state.email;
        }

        target: root.controller.state
    }

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: Theme.spacingM
        spacing: Theme.spacingM

        Text {
            Layout.fillWidth: true
            color: Theme.text
            font: Theme.displayMedium
            //% "Grow your business by adding new members. Please use the same email that user used to create an account"
            text: qsTrId("add_member_description")
            wrapMode: Text.WordWrap
        }

        RegularTextField {
            id: emailField

            objectName: "addMemberEmailField"
            Layout.fillWidth: true
            form: form
            //% "Name"
            hint: qsTrId("name")
            //% "Search"
            label: qsTrId("search")
            name: "email"
            text: root.controller.state.email
            validator: FormValidators.compose([FormValidators.email(), FormValidators.required()])
            onEdited: text => root.controller.onEmailEditedEvent(text)
            onSubmitted: root.submit()
        }

        TavrixPrimaryButton {
            objectName: "addMemberButton"
            Layout.alignment: Qt.AlignHCenter
            kind: PrimaryButtonType.Focus
            //% "Add member"
            label: qsTrId("add_member")
            loading: root.controller.state.isAddingMember
            onTapRequested: root.submit()
        }
    }
}
