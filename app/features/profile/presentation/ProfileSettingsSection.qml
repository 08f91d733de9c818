import QtQuick
import QtQuick.Layouts
import Tavrix

// Web links, the password reset and the sign-out with its confirmation.
Rectangle {
    id: root

    required property ProfileController controller

    objectName: "settingsSection"
    color: Theme.card
    implicitHeight: settings.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius

    Component {
        id: resetPage

        ChangePasswordPage {}
    }

    ColumnLayout {
        id: settings

        anchors.left: parent.left
        anchors.margins: Theme.cardPadding
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: Theme.spacingM

        Text {
            color: Theme.text
            font: Theme.titleMedium
            //% "Settings"
            text: qsTrId("settings")
        }

        TavrixInfoSelectableButton {
            Layout.fillWidth: true
            //% "Privacy and Policy"
            title: qsTrId("privacy_and_policy")
            onTapRequested: root.controller.onOpenPrivacyPolicyEvent()
        }

        TavrixInfoSelectableButton {
            Layout.fillWidth: true
            //% "Services"
            title: qsTrId("services")
            onTapRequested: root.controller.onOpenServicesEvent()
        }

        TavrixInfoSelectableButton {
            objectName: "resetPasswordButton"
            Layout.fillWidth: true
            //% "Reset your password "
            title: qsTrId("reset_your_password")
            onTapRequested: TavrixDialogHandler.showDialogTavrix(root, resetPage, {
                    "heightMultiplier": 0.35,
                    "widthMultiplier": 0.3
                })
        }

        TavrixInfoSelectableButton {
            objectName: "logOutButton"
            Layout.fillWidth: true
            backgroundColor: Theme.dangerFill
            textColor: Theme.dangerText
            //% "Log out"
            title: qsTrId("log_out")
            onTapRequested: signOutDialog.open()
        }
    }

    SignOutConfirmation {
        id: signOutDialog

        controller: root.controller
    }
}
