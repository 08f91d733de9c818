import QtQuick
import Tavrix

// The search field over the grid: every change of its text filters the grid by name.
Item {
    id: root

    required property PointOfSaleController controller

    function clear(): void {
        field.text = "";
    }

    implicitHeight: field.implicitHeight

    RegularTextField {
        id: field

        objectName: "posSearchField"
        anchors.left: parent.left
        anchors.right: parent.right
        //% "Product name"
        hint: qsTrId("product_name")
        maxWidth: 900
        name: "search"
        suffix: Component {
            TavrixIcon {
                picture: TavrixIcons.searchIcon(20, 20, Theme.muted)
            }
        }
        onEdited: text => root.controller.onSearchProduct(text)
    }
}
