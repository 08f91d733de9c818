import QtQuick
import QtQuick.Layouts
import Tavrix

// One line of the cart: the name, the unit price "each", a mark that takes the line out, the
// quantity between minus (from 2) and plus (up to a product's stock) and the line's total.
Rectangle {
    id: root

    required property PointOfSaleController controller
    required property string lineId
    required property string name
    required property int quantity
    required property string unitPriceText
    required property string lineTotalText
    required property bool canDecrement
    required property bool canIncrement

    objectName: "cartLine:" + root.name
    color: Theme.raised
    implicitHeight: layout.implicitHeight + 2 * Theme.spacingM
    radius: Theme.cardRadius

    ColumnLayout {
        id: layout

        anchors.left: parent.left
        anchors.margins: Theme.spacingM
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: Theme.spacingS
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            Column {
                Layout.fillWidth: true
                spacing: Theme.spacingXxs
                Text {
                    color: Theme.text
                    elide: Text.ElideRight
                    font: Theme.font(Theme.bodyLarge.pixelSize, 700)
                    maximumLineCount: 2
                    text: root.name
                    textFormat: Text.PlainText
                    width: parent.width
                    wrapMode: Text.Wrap
                }

                Text {
                    color: Theme.muted
                    font: Theme.bodyMedium
                    //% "%1 each"
                    text: qsTrId("price_each").arg(root.unitPriceText)
                    textFormat: Text.PlainText
                    width: parent.width
                    elide: Text.ElideRight
                }
            }

            TavrixIconButton {
                objectName: "removeLine"
                Layout.alignment: Qt.AlignTop
                //% "Remove"
                accessibleName: qsTrId("remove")
                glyph: "×"
                size: 32
                onTapRequested: root.controller.onRemoveSelectedProduct(root.lineId)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS
            TavrixIconButton {
                objectName: "decrementLine"
                accessibleName: "-"
                enabled: root.canDecrement
                glyph: "−"
                outlined: true
                onTapRequested: root.controller.onDecrementSelectedProduct(root.lineId)
            }

            Text {
                objectName: "lineQuantity"
                Layout.minimumWidth: 32
                color: Theme.text
                font: Theme.font(Theme.bodyLarge.pixelSize, 700)
                horizontalAlignment: Text.AlignHCenter
                text: String(root.quantity)
            }

            TavrixIconButton {
                objectName: "incrementLine"
                accessibleName: "+"
                enabled: root.canIncrement
                glyph: "+"
                outlined: true
                onTapRequested: root.controller.onIncrementSelectedProduct(root.lineId)
            }

            Item {
                Layout.fillWidth: true
            }

            Text {
                objectName: "lineTotal"
                color: Theme.accentText
                font: Theme.font(Theme.bodyLarge.pixelSize, 700)
                text: root.lineTotalText
                textFormat: Text.PlainText
            }
        }
    }
}
