pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrix

// The details of a point-of-sale sale: the seller, the way of payment and the time, every line
// sold, the number of lines and the total. Closed by a tap outside it.
Item {
    id: root

    required property pointOfSaleSaleCard sale

    objectName: "saleDetails"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingXxl
        spacing: Theme.spacingL

        RowLayout {
            Layout.fillWidth: true

            Column {
                Layout.fillWidth: true
                spacing: Theme.spacingXs

                Text {
                    color: Theme.text
                    font: Theme.titleMediumStrong
                    //% "Point of sale"
                    text: qsTrId("point_of_sale")
                }

                Row {
                    spacing: Theme.spacingXs

                    TavrixIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        picture: TavrixIcons.personIcon()
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.muted
                        font: Theme.bodyMedium
                        text: root.sale.sellerName
                        textFormat: Text.PlainText
                    }
                }
            }

            Column {
                Layout.alignment: Qt.AlignRight | Qt.AlignTop
                spacing: Theme.spacingXs

                PointOfSalePaymentIcon {
                    anchors.right: parent.right
                    paymentType: root.sale.paymentType
                }

                Text {
                    anchors.right: parent.right
                    color: Theme.muted
                    font: Theme.bodySmall
                    text: root.sale.dayLabel + " " + root.sale.time
                }
            }
        }

        TavrixDivider {
            Layout.fillWidth: true
        }

        ListView {
            objectName: "saleLines"
            Layout.fillHeight: true
            Layout.fillWidth: true
            clip: true
            model: root.sale.lines
            spacing: Theme.spacingM

            ScrollBar.vertical: TavrixScrollBar {}
            delegate: PointOfSaleReceiptItemCard {
                width: ListView.view.width
            }
        }

        TavrixDivider {
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true

            Column {
                Layout.fillWidth: true
                spacing: Theme.spacingXxs

                Text {
                    color: Theme.muted
                    font: Theme.bodySmall
                    //% "Transactions"
                    text: qsTrId("transactions")
                }

                Text {
                    color: Theme.text
                    font: Theme.bodyLargeStrong
                    text: root.sale.lines.length
                }
            }

            Column {
                Layout.alignment: Qt.AlignRight
                spacing: Theme.spacingXxs

                Text {
                    anchors.right: parent.right
                    color: Theme.muted
                    font: Theme.bodySmall
                    //% "Amount"
                    text: qsTrId("amount")
                }

                Text {
                    objectName: "saleDetailsTotal"
                    anchors.right: parent.right
                    color: SalesPageRules.amountColor
                    font: Theme.bodyLargeStrong
                    text: root.sale.total
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
