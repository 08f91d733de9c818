pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// The menu row: the gym, the page entries the gym's flags allow, the update card and the avatar.
Rectangle {
    id: root

    required property DashboardController controller
    readonly property gymFullModel gym: root.controller.gym
    readonly property int pageIndex: root.controller.state.pageIndex

    objectName: "dashboardMenu"
    color: Theme.page
    implicitHeight: Theme.menuBarHeight

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingL
        anchors.rightMargin: Theme.spacingL
        spacing: Theme.spacingM

        // The gym's logo and name.
        RowLayout {
            Layout.maximumWidth: 260
            Layout.minimumWidth: Math.min(implicitWidth, 200)
            spacing: Theme.spacingM

            TavrixImageNetwork {
                Layout.preferredHeight: Theme.avatarSizeMedium
                Layout.preferredWidth: Theme.avatarSizeMedium
                address: root.gym.gymImagePath
                clipRadius: Theme.cardRadius
                fillMode: Image.PreserveAspectCrop
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingXxs

                Text {
                    objectName: "menuGymName"
                    Layout.fillWidth: true
                    color: Theme.text
                    elide: Text.ElideRight
                    font: Theme.font(14, Theme.titleSmall.weight)
                    text: root.gym.name
                    textFormat: Text.PlainText
                }

                Text {
                    Layout.fillWidth: true
                    color: Theme.text
                    elide: Text.ElideRight
                    font: Theme.font(12, Font.Normal)
                    //% "Administration"
                    text: qsTrId("administration")
                }
            }
        }

        TavrixDivider {
            Layout.preferredHeight: Theme.menuBarHeight
            color: Theme.muted
            vertical: true
        }

        Repeater {
            model: [
                //% "Dashboard"
                { "index": 0, "label": qsTrId("dashboard"), "shown": true },
                //% "Members"
                { "index": 1, "label": qsTrId("members"), "shown": true },
                //% "Sales"
                { "index": 2, "label": qsTrId("sales"), "shown": true },
                //% "Invoices"
                { "index": 3, "label": qsTrId("invoices"), "shown": root.gym.hasGenerateInvoice },
                //% "Inventory"
                { "index": 4, "label": qsTrId("inventory"), "shown": root.gym.hasInventoryAndSales },
                //% "Point of sale"
                { "index": 5, "label": qsTrId("point_of_sale"), "shown": root.gym.hasInventoryAndSales }
            ]

            // Entries share the free width, from their label's width up to the kit's own.
            MenuSelectableButton {
                id: entry

                required property var modelData

                objectName: "menuEntry" + entry.modelData.index
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                Layout.minimumWidth: entry.contentItem.implicitWidth + Theme.spacingXxl
                Layout.preferredHeight: Theme.buttonHeight
                label: entry.modelData.label
                selected: root.pageIndex === entry.modelData.index
                visible: entry.modelData.shown
                onTapRequested: root.controller.onChangePageViewEvent(entry.modelData.index)
            }
        }

        Item {
            Layout.fillWidth: true
        }

        DashboardUpdateCard {
            objectName: "updateCard"
            Layout.preferredHeight: Theme.buttonHeight
            Layout.preferredWidth: 256
            controller: root.controller
            visible: root.controller.isWindowsUpdate
        }

        SecondaryAvatar {
            objectName: "gymAvatar"
            Layout.preferredHeight: Theme.avatarSizeSmall
            Layout.preferredWidth: Theme.avatarSizeSmall
            name: root.gym.name
            size: Theme.avatarSizeSmall
            onTapRequested: TavrixNavigator.toNamed("/profile")
        }
    }
}
