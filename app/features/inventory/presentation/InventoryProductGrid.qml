pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The inventory's products as cards, as many columns as fit ((width + 16) / 280), in the order
// of the list; the empty-list text when there are none. A tap opens the product in the edit form.
GridView {
    id: root

    required property InventoryController controller
    readonly property InventoryState inventory: root.controller ? root.controller.state : null
    readonly property int columns: KitRules.cardGridColumns(root.width)

    objectName: "inventoryGrid"
    boundsBehavior: Flickable.StopAtBounds
    cellHeight: 134 + 16
    cellWidth: (root.width + 16) / root.columns
    clip: true
    model: root.inventory ? root.inventory.products : null

    delegate: InventoryProductCard {
        required property string productId

        height: 134
        isSelected: root.inventory !== null && root.inventory.selectedProductId === productId
        width: root.cellWidth - 16
        onTapRequested: root.controller.onSelectProductEvent(productId)
    }

    Text {
        objectName: "inventoryEmptyText"
        anchors.centerIn: parent
        color: Theme.muted
        font: Theme.bodyLarge
        horizontalAlignment: Text.AlignHCenter
        //% "You don't have any products yet. Please add products using 'Add product' section."
        text: qsTrId("no_products_yet")
        visible: root.count === 0
        width: Math.min(implicitWidth, root.width - 32)
        wrapMode: Text.WordWrap
    }
}
