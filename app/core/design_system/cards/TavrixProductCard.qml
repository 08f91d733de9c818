import QtQuick
import Tavrix

// An item of a product grid, tapped as a whole: its name in bold (two lines at most, cut with an
// ellipsis) and, at the bottom, the stock on the left and the price on the right; without the
// stock, the price stands on the left; neither runs past the card, however long its number. The
// stock shows orange when low. With `showsMarks`, the
// top right corner shows the success mark while the card is selected and, unselected, an orange
// dot when the stock is low.
TavrixTapCard {
    id: root

    property string name
    property int quantity: 0
    property string priceText
    property bool isLowStock: false
    property bool showsQuantity: true
    property bool showsMarks: false

    accessibleName: root.name

    Text {
        id: title

        objectName: "productName"
        anchors.bottom: captions.top
        anchors.bottomMargin: Theme.spacingS
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingL
        anchors.right: root.showsMarks ? mark.left : parent.right
        anchors.rightMargin: root.showsMarks ? Theme.spacingS : Theme.spacingL
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingM
        color: Theme.text
        elide: Text.ElideRight
        font: Theme.bodyMediumStrong
        maximumLineCount: 2
        text: root.name
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignTop
        wrapMode: Text.Wrap
    }

    Item {
        id: mark

        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingM
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingM
        height: Theme.iconSize
        visible: root.showsMarks
        width: Theme.iconSize

        TavrixIcon {
            objectName: "selectedMark"
            anchors.centerIn: parent
            picture: TavrixIcons.successIcon()
            visible: root.isSelected
        }

        StatusIndicator {
            objectName: "lowStockDot"
            anchors.centerIn: parent
            visible: !root.isSelected && root.isLowStock
        }
    }

    Item {
        id: captions

        objectName: "productCaptions"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingM
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingL
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingL
        height: Math.max(stock.implicitHeight, price.implicitHeight)

        // The stock takes what it needs, or half the row when the price needs the rest; the
        // price takes what is left. Either shrinks to the width it gets.
        CardInfoColumn {
            id: stock

            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: Math.min(stock.implicitWidth, Math.max((captions.width - Theme.spacingM) / 2, captions.width - Theme.spacingM - price.implicitWidth))
            //% "Quantity"
            label: qsTrId("quantity")
            value: String(root.quantity)
            valueColor: root.isLowStock ? Theme.warningOrange : Theme.text
            visible: root.showsQuantity
        }

        CardInfoColumn {
            id: price

            anchors.bottom: parent.bottom
            anchors.left: root.showsQuantity ? undefined : parent.left
            anchors.right: root.showsQuantity ? parent.right : undefined
            horizontalAlignment: root.showsQuantity ? Text.AlignRight : Text.AlignLeft
            width: Math.min(price.implicitWidth, captions.width - (root.showsQuantity ? stock.width + Theme.spacingM : 0))
            //% "Price"
            label: qsTrId("price")
            value: root.priceText
        }
    }
}
