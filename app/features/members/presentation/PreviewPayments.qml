pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// Detail page 1: the member's plan, next payment and sessions, and the payments, the last
// recorded first: two of them, or all after "Show more". A missing date shows empty; an overdue
// next payment is drawn in red.
Item {
    id: root

    readonly property SelectedMemberController controller: Controllers.selectedMember

    readonly property SelectedMemberState memberState: root.controller.state
    readonly property color introColor: root.memberState.isEntryPaymentOverdue ? Theme.dangerText : Theme.text

    // Reads the language, so that a binding that calls it follows a switch of language.
    function dateText(moment: date, language: string): string {
        return language === "" ? "" : TransformDateController.prettyDate(moment, false);
    }

    objectName: "previewPayments"

    // One line of a card: the label in grey, then the value as stored, below the label when
    // the card is too narrow for both.
    component LabelledValue: Flow {
        id: line

        required property string label
        required property string value
        property color valueColor: Theme.text

        spacing: Theme.spacingS

        Text {
            width: Math.min(implicitWidth, line.width)
            color: Theme.muted
            font: Theme.bodyLarge
            text: line.label + ":"
            wrapMode: Text.WordWrap
        }
        Text {
            width: Math.min(implicitWidth, line.width)
            color: line.valueColor
            font: Theme.bodyLarge
            text: line.value
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
        }
    }

    component PaymentCard: Rectangle {
        id: card

        default property alias lines: cardColumn.data

        color: Theme.halfPage
        radius: Theme.cardRadius
        height: cardColumn.height + 2 * Theme.cardPadding

        Column {
            id: cardColumn

            x: Theme.cardPadding
            y: Theme.cardPadding
            width: card.width - 2 * Theme.cardPadding
            spacing: Theme.spacingS
        }
    }

    Flickable {
        objectName: "previewPaymentsScroll"
        anchors.fill: parent
        clip: true
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column

            width: parent.width
            spacing: Theme.spacingL

            Text {
                objectName: "subscriptionHeading"
                width: column.width
                color: Theme.text
                elide: Text.ElideRight
                font: Theme.titleMediumStrong
                maximumLineCount: 2
                //% "Subscription"
                text: qsTrId("subscription") + " - " + root.memberState.subscriptionTypeName
                textFormat: Text.PlainText
                visible: root.memberState.subscriptionTypeName.length > 0
                wrapMode: Text.WordWrap
            }

            PaymentCard {
                objectName: "paymentIntroCard"
                width: column.width

                LabelledValue {
                    width: parent.width
                    //% "Payment date"
                    label: qsTrId("payment_date")
                    value: root.dateText(root.memberState.entryNextPayment, InterfaceLanguage.code)
                    valueColor: root.introColor
                }
                LabelledValue {
                    objectName: "sessionsLine"
                    width: parent.width
                    //% "Number of sessions"
                    label: qsTrId("number_of_sessions")
                    value: String(root.memberState.entrySessions)
                    valueColor: root.introColor
                    visible: root.memberState.hasEntrySessions
                }
            }

            // The title with "Show more" at its end, or the button on a line of its own when
            // the two do not fit side by side (the Hungarian words in a narrow panel).
            GridLayout {
                id: historyHeader

                readonly property bool fitsOneLine: historyTitle.implicitWidth + historyHeader.columnSpacing + moreButton.implicitWidth <= historyHeader.width

                columnSpacing: Theme.spacingM
                columns: historyHeader.fitsOneLine ? 2 : 1
                rowSpacing: 0
                width: column.width

                Text {
                    id: historyTitle

                    objectName: "paymentHistoryTitle"
                    Layout.fillWidth: true
                    color: Theme.text
                    font: Theme.titleMediumStrong
                    //% "Payment history"
                    text: qsTrId("payment_history")
                    wrapMode: Text.Wrap
                }
                TavrixTextButton {
                    id: moreButton

                    objectName: "showMorePaymentsButton"
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    Layout.maximumWidth: historyHeader.width
                    //% "Show less"
                    label: root.memberState.showMorePayments ? qsTrId("show_less")
                    //% "Show more"
                                                             : qsTrId("show_more")
                    textColor: Theme.accentText
                    visible: root.memberState.paymentsCount > 2
                    onTapRequested: root.controller.onPressShowMorePaymentsEvent()
                }
            }

            Column {
                objectName: "paymentCards"

                readonly property int count: payments.count

                width: column.width
                spacing: Theme.spacingL

                Repeater {
                    id: payments

                    model: root.memberState.shownPayments

                    PaymentCard {
                        id: payment

                        required property string type
                        required property string place
                        required property date paymentDate

                        width: column.width

                        LabelledValue {
                            width: parent.width
                            //% "Payment date"
                            label: qsTrId("payment_date")
                            value: root.dateText(payment.paymentDate, InterfaceLanguage.code)
                        }
                        LabelledValue {
                            width: parent.width
                            //% "Place of payment"
                            label: qsTrId("place_of_payment")
                            value: payment.place
                        }
                        LabelledValue {
                            width: parent.width
                            //% "Type of payment"
                            label: qsTrId("type_of_payment")
                            value: payment.type
                        }
                    }
                }
            }
        }
    }
}
