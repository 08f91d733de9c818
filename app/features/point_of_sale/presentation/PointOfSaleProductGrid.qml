pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The sellable items the search lets through, as cards in as many columns as fit; the empty-list
// text when there are none (also while the catalogue is read and when a search finds nothing).
TavrixCardGrid {
    id: root

    required property PointOfSaleController controller

    objectName: "posGrid"
    //% "You don't have any products yet. Please add products using 'Add product' section."
    emptyText: qsTrId("no_products_yet")
    model: root.controller ? root.controller.state.catalogue : null

    delegate: PointOfSaleProductCard {
        required property int index

        height: root.cardHeight
        width: root.cardWidth
        onTapRequested: root.controller.onSelectProduct(index)
    }
}
