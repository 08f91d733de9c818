import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrix

// The administrator's details: header, name, city and phone (each when stored), date of birth,
// and "Update" while the fields differ from what is stored.
Rectangle {
    id: root

    required property ProfileController controller
    property string phoneNumber: ""
    readonly property adminModel admin: Controllers.user.admin

    function edited(): void {
        root.controller.onDetailsEditedEvent(nameField.text, cityField.text, root.phoneNumber);
    }

    function refill(): void {
        nameField.text = root.admin.name;
        cityField.text = root.admin.city;
        root.phoneNumber = root.admin.phoneNumber;
        form.resetErrors();
    }

    objectName: "detailsSection"
    color: Theme.card
    radius: Theme.cardRadius

    Component.onCompleted: {
        root.controller.adminDetailsInitState();
        root.refill();
    }

    Connections {
        function onDetailsReset(): void {
            root.refill();
        }

        target: root.controller
    }

    TavrixFormKey {
        id: form
    }

    // A card shorter than its fields scrolls them, and its scroll bar, in the card's margin
    // beside them, says so.
    Flickable {
        id: scroller

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        clip: true
        contentHeight: details.implicitHeight

        ScrollBar.vertical: TavrixScrollBar {
            parent: root
            height: scroller.height
            x: scroller.x + scroller.width + (Theme.cardPadding - width) / 2
            y: scroller.y
        }

        ColumnLayout {
            id: details

            spacing: Theme.spacingL
            width: parent.width

            ProfileHeader {
                Layout.fillWidth: true
                imageAddress: root.admin.imagePath
                imageSize: Theme.avatarSizeLarge
                name: root.admin.name
                subtitle: root.admin.email
            }

            RegularTextField {
                id: nameField

                objectName: "nameField"
                Layout.fillWidth: true
                form: form
                included: visible
                //% "Name"
                label: qsTrId("name")
                name: "name"
                validator: FormValidators.required()
                visible: root.admin.name.length > 0
                onEdited: root.edited()
            }

            RegularTextField {
                id: cityField

                objectName: "cityField"
                Layout.fillWidth: true
                form: form
                included: visible
                //% "City"
                label: qsTrId("city")
                name: "city"
                validator: FormValidators.required()
                visible: root.admin.city.length > 0
                onEdited: root.edited()
            }

            RegularPhoneNumberTextField {
                objectName: "phoneField"
                Layout.fillWidth: true
                form: form
                initialNumber: root.admin.phoneNumber
                //% "Phone number"
                label: qsTrId("phone_number")
                name: "phone_number"
                // Offered, and so checked, only when a number is stored.
                included: root.admin.phoneNumber.length > 0
                visible: included
                onNumberChanged: number => {
                    root.phoneNumber = number;
                    root.edited();
                }
            }

            RegularTextField {
                objectName: "dateOfBirthField"
                Layout.fillWidth: true
                //% "Date of birth"
                label: qsTrId("date_of_birth")
                name: "date_of_birth"
                readOnly: true
                text: root.controller.currentUserDateOfBirth
                visible: text.length > 0
            }

            TavrixPrimaryButton {
                objectName: "updateProfileButton"
                Layout.preferredHeight: Theme.buttonHeight
                Layout.preferredWidth: Theme.buttonWidth
                kind: PrimaryButtonType.Unfocus
                //% "Update"
                label: qsTrId("update_text")
                loading: root.controller.state.isUpdatingProfile
                visible: root.controller.state.hasProfileChanges
                onTapRequested: {
                    if (form.saveAndValidate())
                        root.controller.onUpdateProfileEvent(nameField.text, cityField.text, root.phoneNumber);
                }
            }
        }
    }
}
