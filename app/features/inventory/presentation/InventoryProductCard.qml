import QtQuick
import Tavrix

// One product of the inventory: its name, its stock (orange when low) and its price. Selected,
// it is highlighted with the success mark; unselected and low on stock, it shows an orange dot.
Rectangle {
    id: root

    required property string name
    required property int quantity
    required property string priceText
    required property bool isLowStock
    property bool isSelected: false

    signal tapRequested

    objectName: "inventoryCard:" + root.name
    border.color: root.isSelected ? Theme.accentStart : Theme.thinBorder
    border.width: root.isSelected ? Theme.borderWidth : 1
    color: root.isSelected ? Theme.raised : (tap.containsMouse ? Theme.hoverTint : Theme.card)
    radius: Theme.cardRadius

    MouseArea {
        id: tap

        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        hoverEnabled: true
        onClicked: root.tapRequested()
    }

    Text {
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingL
        anchors.right: mark.left
        anchors.rightMargin: Theme.spacingS
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingL
        color: Theme.text
        elide: Text.ElideRight
        font: Theme.bodyLargeStrong
        maximumLineCount: 2
        text: root.name
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }

    Item {
        id: mark

        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingM
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingM
        height: 24
        width: 24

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

    CardInfoColumn {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingL
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingL
        //% "Quantity"
        label: qsTrId("quantity")
        value: String(root.quantity)
        valueColor: root.isLowStock ? Theme.warningOrange : Theme.text
    }

    CardInfoColumn {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingL
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingL
        horizontalAlignment: Text.AlignRight
        //% "Price"
        label: qsTrId("price")
        value: root.priceText
    }
}
