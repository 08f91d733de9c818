import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// Every control of the kit in its states, for the screenshot test and for a developer to look at.
Rectangle {
    id: root

    property bool checkedBox: true
    property string period: "4 weeks"
    property int stepperValue: 0
    property int page: 5
    property string month: "2_2025"
    property var segment: "subscriptions"
    readonly property bool dialogsOpened: twoButtons.opened && options.isOpen

    function openDialogs(): void {
        twoButtons.open();
    }
    function openOptions(): void {
        options.openOptionBox();
    }

    width: 1600
    height: 1500
    color: Theme.page

    TavrixFormKey {
        id: form
    }

    MenuOptionItem {
        id: editEntry

        text: "Edit"
        iconFile: "kit_check.svg"
    }
    MenuOptionItem {
        id: deleteEntry

        text: "Delete"
        iconFile: "kit_search.svg"
    }

    Component {
        id: pictureIcon

        KitIcon {
            file: "kit_check.svg"
            size: 24
        }
    }

    Flow {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        Column {
            spacing: 12
            width: 360

            Text {
                text: "Buttons"
                font: Theme.headlineLarge
                color: Theme.text
            }
            TavrixPrimaryButton {
                objectName: "galleryFocusButton"
                label: "Save"
            }
            TavrixPrimaryButton {
                objectName: "galleryUnfocusButton"
                label: "Cancel"
                kind: PrimaryButtonType.Unfocus
            }
            TavrixPrimaryButton {
                objectName: "galleryGradientButton"
                label: "Sign in"
                gradient: true
                width: 220
            }
            Row {
                spacing: 12

                TavrixPrimaryButton {
                    label: "Saving"
                    loading: true
                }
                TavrixPrimaryButton {
                    label: "Saving"
                    kind: PrimaryButtonType.Unfocus
                    loading: true
                }
            }
            TavrixPrimaryButton {
                label: "A label far too long for its button"
                width: 180
            }
            TavrixInfoSelectableButton {
                width: 340
                title: "Language"
                subtitle: "English"
            }
            TavrixInfoSelectableButton {
                objectName: "gallerySelectedInfo"
                width: 340
                title: "Members"
                selected: true
            }
            TavrixInfoSelectableButton {
                width: 340
                title: "Log out"
                backgroundColor: "#4DFB2C36"
                textColor: "#FFFF6467"
            }
            MenuSelectableButton {
                objectName: "gallerySelectedMenuEntry"
                width: 256
                label: "Home"
                selected: true
            }
            MenuSelectableButton {
                width: 256
                label: "Sales"
            }
            PrimaryButtonWithIcon {
                width: 256
                height: 56
                title: "Update available"
                subtitle: "Version 1.9.2"
                trailing: pictureIcon
            }
            Row {
                spacing: 8

                TavrixFilterButton {
                    objectName: "gallerySelectedFilter"
                    label: "All"
                    selected: true
                }
                TavrixFilterButton {
                    objectName: "galleryUnselectedFilter"
                    label: "Cash"
                }
                TavrixFilterButton {
                    label: "Card"
                    leading: pictureIcon
                }
                TavrixBackButton {}
            }
        }

        Column {
            spacing: 12
            width: 360

            Text {
                text: "Choices and fields"
                font: Theme.headlineLarge
                color: Theme.text
            }
            TavrixCheckBox {
                label: "Require partner"
                checked: root.checkedBox
                onToggleRequested: value => root.checkedBox = value
            }
            TavrixCheckBox {
                label: "Require child"
                rounded: true
            }
            TavrixCheckBox {
                label: "Current gym (no change)"
                checked: true
                enabled: false
            }
            SelectableTile {
                width: 340
                text: "Classic discount: 10 % off the next payment"
                selected: true
            }
            SelectableTile {
                width: 340
                text: "Classic recurring"
            }
            RegularTextField {
                width: 340
                name: "email"
                label: "E-mail"
                hint: "name@gym.ro"
                text: "ana@gym.ro"
                form: form
            }
            RegularTextField {
                id: required

                width: 340
                name: "title"
                label: "Title"
                hint: "Monthly"
                validator: FormValidators.required()
                form: form
                Component.onCompleted: form.validate()
            }
            RegularTextField {
                width: 340
                name: "search"
                label: ""
                hint: "Search by customer or subscription..."
                suffix: Component {
                    KitIcon {
                        file: "kit_search.svg"
                        size: 20
                    }
                }
            }
            RegularTextField {
                width: 340
                name: "content"
                label: "Content"
                maxLines: 3
                text: "Three lines of news text\nfor the members"
            }
            RegularPhoneNumberTextField {
                width: 340
                label: "Phone number"
                initialNumber: "+40 712 345 678"
            }
            TextFieldLabel {
                text: "PERIOD"
            }
            TavrixDropDown {
                width: 340
                leftPadding: 0
                rightPadding: 0
                topPadding: 0
                bottomPadding: 0
                items: ["1 day", "2 weeks", "4 weeks", "2 months"]
                selected: root.period
                onSelectRequested: value => root.period = value
            }
            TavrixNumberStepper {
                width: 340
                value: root.stepperValue
                text: String(root.stepperValue)
            }
            TavrixNumberStepper {
                width: 340
                value: 3
                text: "3"
            }
        }

        Column {
            spacing: 12
            width: 420

            Text {
                text: "Navigation and menus"
                font: Theme.headlineLarge
                color: Theme.text
            }
            TavrixSegmentedControl {
                objectName: "gallerySegments"
                width: 400
                selectedValue: root.segment
                items: [
                    TavrixSegmentedControlItem {
                        value: "subscriptions"
                        label: "Subscriptions"
                        iconFile: "kit_check.svg"
                    },
                    TavrixSegmentedControlItem {
                        value: "pos"
                        label: "Point of sale"
                        iconFile: "kit_search.svg"
                        gradientStart: "#FFFF6900"
                        gradientEnd: "#FFFE9A00"
                    }
                ]
                onSelectRequested: value => root.segment = value
            }
            TavrixPagination {
                objectName: "galleryPagination"
                width: 420
                currentPage: root.page
                totalPages: 9
                previousLabel: "Previous"
                nextLabel: "Next"
            }
            TavrixPagination {
                width: 420
                currentPage: 1
                totalPages: 3
                previousLabel: "Previous"
                nextLabel: "Next"
            }
            Row {
                spacing: 12

                OptionButtonsWidget {
                    id: optionsHost

                    entries: [editEntry, deleteEntry]
                }
                OptionsMenuButton {
                    id: options

                    entries: optionsHost.entries
                }
                TavrixMonthSwapper {
                    width: 256
                    keys: ["3_2025", "2_2025", "1_2025"]
                    currentKey: root.month
                    labelFormatter: key => "Month " + key
                    onKeyRequested: key => root.month = key
                }
            }
            TavrixMonthSwapper {
                width: 256
                keys: ["3_2025"]
                currentKey: "3_2025"
            }
            TavrixAccordionHeader {
                width: 400
                title: "2025"
                expanded: true

                AccordionMenuItem {
                    text: "March 2025"
                }
                AccordionMenuItem {
                    text: "February 2025"
                    isLast: true
                }
            }
            TavrixRangeCalendar {
                width: 320
                month: 2
                year: 2025
                rangeStart: new Date(2025, 2, 10)
                rangeEnd: new Date(2025, 2, 14)
                lastDate: new Date(2025, 2, 25)
            }
        }

        Column {
            spacing: 12
            width: 420

            Text {
                text: "Cards and placeholders"
                font: Theme.headlineLarge
                color: Theme.text
            }
            DescriptiveCard {
                width: 400
                title: "ACTIVE MEMBERS"
                value: "128"
                note: "+4 this week"
                icon: pictureIcon
                iconBoxColor: "#33009966"
                valueColor: Theme.accentStart
            }
            DescriptiveCard {
                objectName: "galleryGradientCard"
                width: 400
                title: "EXPIRING"
                value: "12"
                icon: pictureIcon
                gradientStart: Theme.softAccentStart
                gradientEnd: Theme.softAccentEnd
                borderColor: Theme.softAccentBorder
            }
            PersonalDataCard {
                width: 400
                title: "Anna Pop"
                subtitle: "anna@gym.ro"
                trailingText: "3 days"
                avatarName: " émile"
                avatarColor: "#FF7C3AED"
            }
            Row {
                spacing: 12

                PrimaryAvatar {
                    name: "Anna"
                    color: "#FF2563EB"
                }
                PrimaryAvatar {
                    name: "  "
                    color: "#FF9333EA"
                }
                SecondaryAvatar {
                    objectName: "gallerySecondaryAvatar"
                    name: "Tavrix Gym"
                }
                StatusIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                }
                ShimmerCircleWidget {
                    diameter: 40
                }
            }
            GymAccessHistoryCard {
                width: 420
                showDate: true
                entry: ({
                        "name": "Anna Pop",
                        "time_in": "08:15",
                        "time_out": "09:40",
                        "image_path": "",
                        "dateUpdated": new Date(2025, 2, 7),
                        "access_level_two_title": "Sauna",
                        "time_in_access_level_two": "09:00"
                    })
            }
            ProfileHeader {
                name: "Anna Pop"
                subtitle: "anna@gym.ro"
                imageAddress: ""
            }
            ShimmerBoxWidget {
                width: 400
                height: 48
            }
            ShimmerLineWidget {
                width: 240
                height: 14
            }
            SubFeaturePresentationContainer {
                width: 400
                panelHeight: 80
                loading: true
            }
            TavrixGenericErrorMessage {
                width: 400
            }
        }
    }

    SimpleAlertDialogWithTwoButtons {
        id: twoButtons

        title: "Are you sure you want to log out?"
        text: "You will need to sign in again."
        cancelText: "Cancel"
        confirmText: "Confirm"
        cancelTextColor: Theme.muted
        kind: ModalTypes.Warning
    }
}
