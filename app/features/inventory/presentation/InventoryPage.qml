pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// Page 4 of the dashboard: the current gym's products with their number and the number low on
// stock, and beside the grid (below it when narrower than 960) the form that adds a product or,
// for the selected product, the form that edits and removes it. Made at its first selection and
// kept; each later showing starts afresh and reads the products again.
Rectangle {
    id: root

    readonly property InventoryController controller: Controllers.inventory
    readonly property InventoryState inventory: root.controller ? root.controller.state : null
    readonly property bool isWide: body.width >= 960
    // Whether another page was shown since this one was; the next showing then reads again.
    property bool wasHidden: false

    objectName: "InventoryPage"
    color: Theme.page

    Connections {
        function onPageIndexChanged(): void {
            const dashboard = Controllers.dashboard;
            const shown = dashboard !== null && dashboard.state.pageIndex === DashboardController.Inventory;
            if (shown && root.wasHidden && root.controller)
                root.controller.onPageShownEvent();
            root.wasHidden = !shown;
        }

        target: Controllers.dashboard ? Controllers.dashboard.state : null
    }

    Item {
        id: body

        anchors.fill: parent
        anchors.margins: 24

        InventoryPageShimmer {
            anchors.fill: parent
            isWide: root.isWide
            visible: root.inventory !== null && root.inventory.isLoading
        }

        Flickable {
            id: scroller

            anchors.fill: parent
            clip: true
            contentHeight: content.implicitHeight
            // Wide, the grid scrolls on its own; narrow, the page scrolls with the form below.
            interactive: !root.isWide
            visible: root.inventory !== null && !root.inventory.isLoading

            ColumnLayout {
                id: content

                spacing: 24
                width: scroller.width
                height: root.isWide ? scroller.height : implicitHeight

                Flow {
                    objectName: "inventoryStatsRow"
                    Layout.fillWidth: true
                    spacing: 16

                    DescriptiveCard {
                        objectName: "totalProductsCard"
                        //% "Total products"
                        title: qsTrId("total_products").toUpperCase()
                        value: root.inventory ? String(root.inventory.products.count) : "0"
                        width: Math.min(400, content.width)
                        icon: Component {
                            TavrixIcon {
                                picture: TavrixIcons.shoppingCartFilled()
                            }
                        }
                    }

                    DescriptiveCard {
                        objectName: "lowStockCard"
                        borderColor: Theme.warningOrange
                        //% "Low stock"
                        title: qsTrId("low_stock").toUpperCase()
                        value: root.inventory ? String(root.inventory.lowStockCount) : "0"
                        valueColor: Theme.warningOrange
                        visible: root.inventory !== null && root.inventory.lowStockCount > 0
                        width: Math.min(400, content.width)
                        icon: Component {
                            TavrixIcon {
                                picture: TavrixIcons.warningIcon(32, 32)
                            }
                        }
                    }
                }

                GridLayout {
                    Layout.fillHeight: root.isWide
                    Layout.fillWidth: true
                    columnSpacing: 24
                    columns: root.isWide ? 2 : 1
                    rowSpacing: 24

                    InventoryProductGrid {
                        Layout.fillHeight: root.isWide
                        Layout.fillWidth: true
                        Layout.preferredHeight: root.isWide ? -1 : contentHeight
                        Layout.minimumHeight: root.isWide ? 0 : 134
                        controller: root.controller
                        interactive: root.isWide
                    }

                    Loader {
                        id: form

                        objectName: "inventoryForm"
                        Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                        Layout.fillHeight: root.isWide
                        Layout.preferredWidth: 380
                        Layout.preferredHeight: root.isWide ? -1 : form.implicitHeight
                        // A new add form each time it is shown: blank, quantity 0, no VAT.
                        sourceComponent: root.inventory && root.inventory.hasSelectedProduct ? editForm : addForm
                    }
                }
            }
        }
    }

    Component {
        id: addForm

        InventoryAddProductForm {
            controller: root.controller
        }
    }

    Component {
        id: editForm

        InventoryEditProductForm {
            controller: root.controller
        }
    }
}
