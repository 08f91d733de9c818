import QtQuick
import Tavrix

// One product of the inventory: its name, its stock (orange when low) and its price. Selected,
// it is highlighted with the success mark; unselected and low on stock, it shows an orange dot.
TavrixProductCard {
    id: root

    required name
    required quantity
    required priceText
    required isLowStock

    objectName: "inventoryCard:" + root.name
    showsMarks: true
}
