import QtQuick
import Tavrix

// One sellable item: its name and, for a product, its stock (orange at 9 and below) beside its
// price; a plan shows its price alone. Each tap puts one in the cart, the two of a double-click
// two; while the cart holds another currency the card is dimmed and takes no tap.
TavrixProductCard {
    id: root

    required property bool isProduct
    required property bool isSelectable

    required name
    required quantity
    required priceText
    required isLowStock

    objectName: "posCard:" + root.name
    acceptsTaps: root.isSelectable
    countsEveryClick: true
    opacity: root.isSelectable ? 1 : 0.4
    showsQuantity: root.isProduct
}
