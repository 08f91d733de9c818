pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// Detail page 0: the member's data as read-only fields (those the document has), the partner's
// e-mail and the children's names that some plans require, and "Update" while they differ from
// the stored ones.
Item {
    id: root

    readonly property SelectedMemberController controller: Controllers.selectedMember

    readonly property SelectedMemberState memberState: root.controller.state

    function submit(): void {
        if (form.saveAndValidate())
            root.controller.onUpdateMemberContactDetailsEvent();
    }
    // Reads the language, so that a binding that calls it follows a switch of language.
    function dateText(moment: date, language: string): string {
        return language === "" ? "" : TransformDateController.prettyDate(moment, false);
    }

    objectName: "aboutMember"

    TavrixFormKey {
        id: form
    }

    // The fields take over their texts once typed in; the state's texts (set at each load and
    // after a save) are written back to them.
    Connections {
        function onContactChanged(): void {
            partnerField.text = root.memberState.partnerEmail;
            childField.text = root.memberState.childName;
        }

        target: root.memberState
    }

    // A value of blanks only is shown too: only an absent or empty one hides its field.
    component ReadOnlyField: RegularTextField {
        required property string value

        readOnly: true
        surfaceColor: Theme.card
        text: value
        visible: value.length > 0
    }

    // "Update" stays below the scrolling fields, in view while they are typed in, and its place
    // is kept while it is hidden: nothing above moves when it shows or goes.
    TavrixScrollingPane {
        anchors.fill: parent
        bodySpacing: Theme.spacingL
        // Room above the first field for its floating label.
        topInset: Theme.spacingS
        scrollerName: "aboutMemberScroll"
        footer: Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.buttonHeight + Theme.spacingL

            TavrixPrimaryButton {
                objectName: "updateContactButton"
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.buttonWidth
                height: Theme.buttonHeight
                kind: PrimaryButtonType.Unfocus
                //% "Update"
                label: qsTrId("update_text")
                loading: root.memberState.isSavingContact
                visible: root.memberState.hasContactChanges
                onTapRequested: root.submit()
            }
        }

        ReadOnlyField {
            Layout.fillWidth: true
            name: "member_name"
            //% "Name"
            label: qsTrId("name")
            value: root.memberState.userName
        }
        ReadOnlyField {
            Layout.fillWidth: true
            name: "member_phone"
            //% "Phone number"
            label: qsTrId("phone_number")
            value: root.memberState.phoneNumber
        }
        ReadOnlyField {
            Layout.fillWidth: true
            name: "member_city"
            //% "City"
            label: qsTrId("city")
            value: root.memberState.city
        }
        ReadOnlyField {
            Layout.fillWidth: true
            name: "member_address"
            //% "Address"
            label: qsTrId("address")
            value: root.memberState.address
        }
        ReadOnlyField {
            Layout.fillWidth: true
            name: "member_job"
            //% "Job"
            label: qsTrId("job")
            value: root.memberState.jobDescription
        }
        ReadOnlyField {
            Layout.fillWidth: true
            name: "member_dob"
            //% "Date of birth"
            label: qsTrId("date_of_birth")
            value: root.dateText(root.memberState.dateOfBirth, InterfaceLanguage.code)
        }
        ReadOnlyField {
            Layout.fillWidth: true
            name: "member_last_check_in"
            //% "Last check in"
            label: qsTrId("last_check_in")
            value: root.dateText(root.memberState.lastCheckIn, InterfaceLanguage.code)
        }
        ReadOnlyField {
            Layout.fillWidth: true
            name: "member_registration_date"
            //% "Date of registration"
            label: qsTrId("date_of_registration")
            value: root.dateText(root.memberState.dateOfRegistration, InterfaceLanguage.code)
        }
        RegularTextField {
            id: partnerField

            objectName: "partnerEmailField"
            Layout.fillWidth: true
            form: form
            //% "Partner email"
            label: qsTrId("partner_email")
            name: "member_partner_email"
            keepsErrorSpace: true
            surfaceColor: Theme.card
            text: root.memberState.partnerEmail
            validator: FormValidators.email()
            onEdited: text => root.controller.onPartnerEmailEditedEvent(text)
            onSubmitted: root.submit()
        }
        RegularTextField {
            id: childField

            objectName: "childrenField"
            Layout.fillWidth: true
            form: form
            //% "Children"
            label: qsTrId("children")
            name: "member_children"
            surfaceColor: Theme.card
            text: root.memberState.childName
            onEdited: text => root.controller.onChildNameEditedEvent(text)
            onSubmitted: root.submit()
        }
    }
}
