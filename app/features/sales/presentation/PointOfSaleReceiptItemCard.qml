import QtQuick
import QtQuick.Layouts
import Tavrix

// One line of a sale's details: the product, its quantity and its total.
Rectangle {
    id: root

    required property pointOfSaleLineCard modelData

    border.color: Theme.thinBorder
    border.width: 1
    color: Theme.card
    implicitHeight: column.implicitHeight + 2 * Theme.spacingL
    radius: Theme.cardRadius

    Column {
        id: column

        anchors.left: parent.left
        anchors.margins: Theme.spacingL
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingXs

        Text {
            color: Theme.text
            elide: Text.ElideRight
            font: Theme.bodyLargeStrong
            text: root.modelData.name
            textFormat: Text.PlainText
            width: parent.width
        }

        RowLayout {
            width: parent.width

            Text {
                Layout.fillWidth: true
                color: Theme.muted
                font: Theme.bodyMedium
                //% "Quantity"
                text: qsTrId("quantity") + ": " + root.modelData.quantity
            }

            Text {
                color: Theme.text
                font: Theme.bodyMediumStrong
                text: root.modelData.lineTotal
                textFormat: Text.PlainText
            }
        }
    }
}
