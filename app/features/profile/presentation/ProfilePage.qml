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
        anchors.topMargin: Theme.pagePadding
        spacing: Theme.sectionSpacing

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.pagePadding
            Layout.rightMargin: Theme.pagePadding

            // Back through the navigator, so that its routes follow the page stack.
            TavrixBackButton {
                objectName: "profileBackButton"
            }

            Item {
                Layout.fillWidth: true
            }

            // The program with the current year, and the running version from the loading page.
            RowLayout {
                objectName: "versionSection"
                spacing: Theme.spacingM

                Item {
                    Layout.preferredHeight: Theme.iconTileSize
                    Layout.preferredWidth: Theme.iconTileSize
                    clip: true

                    Rectangle {
                        anchors.fill: parent
                        color: Theme.card
                        radius: Theme.largeRadius
                    }

                    TavrixIcon {
                        anchors.centerIn: parent
                        height: Theme.iconSizeLarge
                        picture: TavrixIcons.tavrixLogoIcon()
                        width: Theme.iconSizeLarge
                    }
                }

                ColumnLayout {
                    spacing: Theme.spacingXxs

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
