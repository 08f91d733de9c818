pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The inventory's products as cards, as many columns as fit, in the order of the list; the
// empty-list text when there are none. A tap opens the product in the edit form.
TavrixCardGrid {
    id: root

    required property InventoryController controller
    readonly property InventoryState inventory: root.controller ? root.controller.state : null

    objectName: "inventoryGrid"
    //% "You don't have any products yet. Please add products using 'Add product' section."
    emptyText: qsTrId("no_products_yet")
    model: root.inventory ? root.inventory.products : null

    delegate: InventoryProductCard {
        required property string productId

        height: root.cardHeight
        isSelected: root.inventory !== null && root.inventory.selectedProductId === productId
        width: root.cardWidth
        onTapRequested: root.controller.onSelectProductEvent(productId)
    }
}
