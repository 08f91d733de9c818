import QtQuick
import QtQuick.Layouts
import Tavrix

// One point-of-sale sale: the seller, the way of payment, the first lines sold, the total and the
// day and time; a tap opens the sale's details.
TavrixTapCard {
    id: root

    property pointOfSaleSaleCard sale

    function openSaleDetails(): void {
        TavrixDialogHandler.showDialogTavrix(root, details, {
            "widthMultiplier": 0.5,
            "heightMultiplier": 0.72
        });
    }

    objectName: "saleCard:" + root.sale.saleId
    accessibleName: root.sale.sellerName + " " + root.sale.total
    hoverFill: Theme.raised
    onTapRequested: root.openSaleDetails()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingL
        // Room for five preview lines and the total in the grid's 220-high cell.
        spacing: Theme.spacingS

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS

            TavrixIcon {
                picture: TavrixIcons.personIcon()
            }

            Text {
                Layout.fillWidth: true
                color: Theme.text
                elide: Text.ElideRight
                font: Theme.bodyLargeStrong
                maximumLineCount: 1
                text: root.sale.sellerName
                textFormat: Text.PlainText
            }

            PointOfSalePaymentIcon {
                paymentType: root.sale.paymentType
            }
        }

        TavrixDivider {
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillHeight: true
            Layout.fillWidth: true

            // The total keeps its place at the bottom; the lines take the height above it.
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillHeight: true
                Layout.fillWidth: true
                spacing: Theme.spacingXxs

                Column {
                    objectName: "salePreviewLines"
                    Layout.fillHeight: true
                    Layout.fillWidth: true
                    clip: true

                    Repeater {
                        model: root.sale.previewLines

                        Text {
                            id: line

                            required property string modelData

                            color: Theme.muted
                            elide: Text.ElideRight
                            font: Theme.bodySmall
                            maximumLineCount: 1
                            text: line.modelData
                            textFormat: Text.PlainText
                            width: parent ? parent.width : 0
                        }
                    }
                }

                Text {
                    objectName: "saleTotal"
                    Layout.fillWidth: true
                    color: SalesPageRules.amountColor
                    elide: Text.ElideRight
                    font: Theme.bodyLargeStrong
                    text: root.sale.total
                    textFormat: Text.PlainText
                }
            }

            Row {
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                spacing: Theme.spacingS

                Text {
                    color: Theme.muted
                    font: Theme.bodySmall
                    text: root.sale.dayLabel
                }

                Text {
                    color: Theme.text
                    font: Theme.bodySmall
                    text: root.sale.time
                }
            }
        }
    }

    Component {
        id: details

        // The dialog makes its content outside this card's context, which a bound component
        // refuses; the card's id is still found through the context it was declared in.
        PointOfSaleReceiptDialogContent {
            sale: root.sale // qmllint disable unqualified
        }
    }
}
