import QtQuick
import Tavrix

// One sellable item: its name and, for a product, its stock (orange at 9 and below) beside its
// price; a plan shows its price alone. A tap puts one in the cart; while the cart holds another
// currency the card is dimmed and takes no tap.
Rectangle {
    id: root

    required property string name
    required property bool isProduct
    required property int quantity
    required property string priceText
    required property bool isLowStock
    required property bool isSelectable

    signal tapRequested

    objectName: "posCard:" + root.name
    border.color: Theme.thinBorder
    border.width: 1
    color: tap.containsMouse && root.isSelectable ? Theme.hoverTint : Theme.card
    opacity: root.isSelectable ? 1 : 0.4
    radius: Theme.cardRadius

    MouseArea {
        id: tap

        anchors.fill: parent
        cursorShape: root.isSelectable ? Qt.PointingHandCursor : Qt.ArrowCursor
        hoverEnabled: true
        onClicked: {
            if (root.isSelectable)
                root.tapRequested();
        }
    }

    Text {
        anchors.left: parent.left
        anchors.margins: Theme.spacingL
        anchors.right: parent.right
        anchors.top: parent.top
        color: Theme.text
        elide: Text.ElideRight
        font: Theme.bodyLargeStrong
        maximumLineCount: 2
        text: root.name
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }

    CardInfoColumn {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingL
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingL
        //% "Quantity"
        label: qsTrId("quantity")
        value: String(root.quantity)
        valueColor: root.isLowStock ? Theme.warningOrange : Theme.text
        visible: root.isProduct
    }

    CardInfoColumn {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingL
        anchors.left: root.isProduct ? undefined : parent.left
        anchors.leftMargin: Theme.spacingL
        anchors.right: root.isProduct ? parent.right : undefined
        anchors.rightMargin: Theme.spacingL
        horizontalAlignment: root.isProduct ? Text.AlignRight : Text.AlignLeft
        //% "Price"
        label: qsTrId("price")
        value: root.priceText
    }
}
