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
    // The page entries by page index: their texts, and whether the gym's flags show them.
    readonly property list<string> entryLabels: [
        //% "Dashboard"
        qsTrId("dashboard"),
        //% "Members"
        qsTrId("members"),
        //% "Sales"
        qsTrId("sales"),
        //% "Invoices"
        qsTrId("invoices"),
        //% "Inventory"
        qsTrId("inventory"),
        //% "Point of sale"
        qsTrId("point_of_sale")
    ]
    readonly property list<bool> entriesShown: [true, true, true, root.gym.hasGenerateInvoice, root.gym.hasInventoryAndSales, root.gym.hasInventoryAndSales]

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

        // The entries are made once, by page index, and follow the texts and the gym's flags: a
        // model made of them would be a new list at each snapshot of the gym's document, and the
        // repeater would make every entry again, also while the dashboard is built ahead of its
        // opening.
        Repeater {
            model: root.entryLabels.length

            // Entries share the free width, from their label's width up to the kit's own.
            MenuSelectableButton {
                id: entry

                required property int index

                objectName: "menuEntry" + entry.index
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                Layout.minimumWidth: entry.contentItem.implicitWidth + Theme.spacingXxl
                Layout.preferredHeight: Theme.buttonHeight
                label: root.entryLabels[entry.index]
                selected: root.pageIndex === entry.index
                visible: root.entriesShown[entry.index]
                onTapRequested: root.controller.onChangePageViewEvent(entry.index)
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
