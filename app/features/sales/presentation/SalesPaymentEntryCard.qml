import QtQuick
import QtQuick.Layouts
import Tavrix

// One subscription payment: the plan and the member, the way of payment, the price as stored and
// the day and time of the payment.
Rectangle {
    id: root

    required property salesPaymentCard modelData

    objectName: "paymentCard:" + root.modelData.userName
    border.color: Theme.thinBorder
    border.width: 1
    color: Theme.card
    radius: Theme.cardRadius

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingL
        spacing: Theme.spacingM

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingM

            Column {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: Theme.spacingXs

                Text {
                    color: Theme.text
                    elide: Text.ElideRight
                    font: Theme.bodyLargeStrong
                    maximumLineCount: 2
                    text: root.modelData.title
                    textFormat: Text.PlainText
                    width: parent.width
                    wrapMode: Text.Wrap
                }

                Row {
                    spacing: Theme.spacingXs
                    width: parent.width

                    TavrixIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        picture: TavrixIcons.personIcon()
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.muted
                        elide: Text.ElideRight
                        font: Theme.bodyMedium
                        maximumLineCount: 1
                        text: root.modelData.userName
                        textFormat: Text.PlainText
                        width: parent.width - 24
                    }
                }
            }

            TavrixIcon {
                Layout.alignment: Qt.AlignTop
                picture: root.modelData.isCard ? TavrixIcons.cardFilled(28, 28) : TavrixIcons.cashFilled(28, 28)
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
                    //% "Amount"
                    text: qsTrId("amount")
                }

                Text {
                    color: SalesPageRules.amountColor
                    elide: Text.ElideRight
                    font: Theme.bodyLargeStrong
                    text: root.modelData.price
                    textFormat: Text.PlainText
                    width: parent.width
                }
            }

            Column {
                Layout.alignment: Qt.AlignRight
                spacing: Theme.spacingXxs

                Text {
                    anchors.right: parent.right
                    color: Theme.muted
                    font: Theme.bodySmall
                    text: root.modelData.dayLabel
                }

                Text {
                    anchors.right: parent.right
                    color: Theme.text
                    font: Theme.bodyMedium
                    text: root.modelData.time
                }
            }
        }
    }
}
