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
    // The grid and the form side by side from this width on, the form below the grid under it.
    readonly property real wideBreakpoint: 960
    readonly property real formWidth: 380
    readonly property real statCardWidth: 400
    readonly property bool isWide: body.width >= root.wideBreakpoint

    // Each showing starts at the top, as a new page would, the form's title in view.
    function showTop(): void {
        scroller.contentY = scroller.originY;
        formArea.contentY = formArea.originY;
        selection.formProductId = "";
    }

    objectName: "InventoryPage"
    color: Theme.page

    DashboardPageShowing {
        isShown: Controllers.dashboard !== null && Controllers.dashboard.state.pageIndex === DashboardController.Inventory
        onShown: {
            if (root.controller)
                root.controller.onPageShownEvent();
            // The form is made again as well: nothing typed before stays.
            form.active = false;
            form.active = true;
            root.showTop();
        }
    }

    // Another product chosen, or the choice let go: its form starts at the top, "Edit Product"
    // and the bin (or the add form's title) in view. The same product told again (its stock as
    // another desk left it) keeps the form where it is.
    Connections {
        id: selection

        // The product whose form shows; empty for the add form.
        property string formProductId: ""

        function onSelectedProductChanged(): void {
            if (root.inventory.selectedProductId === selection.formProductId)
                return;
            selection.formProductId = root.inventory.selectedProductId;
            formArea.contentY = formArea.originY;
        }

        target: root.inventory
    }

    Item {
        id: body

        anchors.fill: parent
        anchors.margins: Theme.spacingXxl
        InventoryPageShimmer {
            anchors.fill: parent
            formWidth: root.formWidth
            isWide: root.isWide
            statCardWidth: root.statCardWidth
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

                spacing: Theme.spacingXxl
                width: scroller.width
                height: root.isWide ? scroller.height : implicitHeight

                Flow {
                    objectName: "inventoryStatsRow"
                    Layout.fillWidth: true
                    spacing: Theme.spacingL
                    DescriptiveCard {
                        objectName: "totalProductsCard"
                        //% "Total products"
                        title: qsTrId("total_products").toUpperCase()
                        value: root.inventory ? String(root.inventory.products.count) : "0"
                        width: Math.min(root.statCardWidth, content.width)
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
                        width: Math.min(root.statCardWidth, content.width)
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
                    columnSpacing: Theme.spacingXxl
                    columns: root.isWide ? 2 : 1
                    rowSpacing: Theme.spacingXxl
                    InventoryProductGrid {
                        Layout.fillHeight: root.isWide
                        Layout.fillWidth: true
                        Layout.preferredHeight: root.isWide ? -1 : contentHeight
                        Layout.minimumHeight: root.isWide ? 0 : cardHeight
                        controller: root.controller
                        interactive: root.isWide
                    }

                    Flickable {
                        id: formArea

                        Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                        Layout.fillHeight: root.isWide
                        Layout.preferredWidth: root.formWidth
                        Layout.preferredHeight: root.isWide ? -1 : form.implicitHeight
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        contentHeight: form.height
                        contentWidth: formArea.width
                        // Wide, a form taller than the page scrolls on its own; narrow, the
                        // page scrolls with it.
                        interactive: root.isWide && formArea.contentHeight > formArea.height

                        Loader {
                            id: form

                            objectName: "inventoryForm"
                            // Wide, the edit form keeps to the column and scrolls its fields
                            // above its buttons itself; the add form, and any form below the
                            // grid, is as tall as it needs.
                            height: root.isWide && root.inventory !== null && root.inventory.hasSelectedProduct ? formArea.height : Math.max(formArea.height, form.implicitHeight)
                            width: formArea.width
                            // A new add form each time it is shown: blank, quantity 0, no VAT.
                            sourceComponent: root.inventory && root.inventory.hasSelectedProduct ? editForm : addForm
                        }
                    }
                }
            }
        }
    }

    Component {
        id: addForm

        InventoryAddProductForm {}
    }

    Component {
        id: editForm

        InventoryEditProductForm {}
    }
}
