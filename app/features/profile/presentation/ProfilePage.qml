import QtQuick
import QtQuick.Layouts
import Tavrix

// Route "/profile": the back button and the version at the top, the sections below in two
// columns that scroll.
Rectangle {
    id: root

    readonly property ProfileController controller: Controllers.profile
    readonly property LoadApplicationState loading: Controllers.loadApplication.state

    objectName: "profilePage"
    color: Theme.page

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 20
        spacing: 20

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20

            // Back through the navigator, so that its routes follow the page stack.
            TavrixBackButton {
                objectName: "profileBackButton"
                navigatesBack: false
                onBackRequested: TavrixNavigator.back()
            }

            Item {
                Layout.fillWidth: true
            }

            // The program with the current year, and the running version from the loading page.
            RowLayout {
                objectName: "versionSection"
                spacing: 12

                Item {
                    Layout.preferredHeight: 48
                    Layout.preferredWidth: 48
                    clip: true

                    Rectangle {
                        anchors.fill: parent
                        color: Theme.card
                        radius: 16
                    }

                    TavrixIcon {
                        anchors.centerIn: parent
                        height: 40
                        picture: TavrixIcons.tavrixLogoIcon()
                        width: 40
                    }
                }

                ColumnLayout {
                    spacing: 2

                    Text {
                        objectName: "versionTitle"
                        color: Theme.text
                        font: Theme.titleSmall
                        text: root.controller.versionTitle
                    }

                    Text {
                        objectName: "versionLine"
                        color: Theme.muted
                        font: Theme.bodySmall
                        text: "v" + root.loading.version + " (" + root.loading.buildNumber + ")"
                    }
                }
            }
        }

        ProfileBodyPage {
            Layout.fillHeight: true
            Layout.fillWidth: true
            controller: root.controller
        }
    }
}
