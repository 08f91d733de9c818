pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The sellable items the search lets through, as cards in as many columns as fit; the empty-list
// text when there are none (also while the catalogue is read and when a search finds nothing).
GridView {
    id: root

    required property PointOfSaleController controller
    readonly property int columns: KitRules.cardGridColumns(root.width)

    objectName: "posGrid"
    boundsBehavior: Flickable.StopAtBounds
    cellHeight: 134 + 16
    cellWidth: (root.width + 16) / root.columns
    clip: true
    model: root.controller ? root.controller.state.catalogue : null

    delegate: PointOfSaleProductCard {
        required property int index

        height: 134
        width: root.cellWidth - 16
        onTapRequested: root.controller.onSelectProduct(index)
    }

    Text {
        objectName: "posEmptyText"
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
