import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrix

// One plan of the payment's plan list: title and period, price, access and sessions; framed in
// red while it is the chosen plan. A tap anywhere chooses it.
AbstractButton {
    id: root

    required property paymentPlanCard plan
    readonly property string periodText: root.plan.days > 0 ? DropDownUtils.getTextEntry(root.plan.days) : ""

    signal tapRequested

    objectName: "paymentPlanCard"
    width: 320
    padding: Theme.cardPadding
    hoverEnabled: true
    Accessible.name: root.plan.title
    onClicked: root.tapRequested()

    background: Rectangle {
        radius: Theme.cardRadius
        color: root.hovered ? Qt.lighter(Theme.card, 1.1) : Theme.card
        border.width: root.plan.isSelected ? 2 * Theme.borderWidth : Theme.borderWidth
        border.color: root.plan.isSelected ? Theme.error : Theme.thinBorder
    }

    contentItem: Column {
        spacing: Theme.spacingS

        RowLayout {
            width: parent.width
            spacing: Theme.spacingS

            TavrixIcon {
                picture: TavrixIcons.fileFilled()
            }
            Text {
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: root.plan.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.titleMedium
                color: Theme.text
            }
            Text {
                text: root.periodText
                textFormat: Text.PlainText
                visible: root.periodText !== ""
                font: Theme.bodyMedium
                color: Theme.muted
            }
            Item {
                Layout.fillWidth: true
            }
        }
        PaymentSubscriptionCardDetailRow {
            //% "Price"
            label: qsTrId("price")
            value: root.plan.price
            valueColor: Theme.focusButton
            hasDot: true
        }
        PaymentSubscriptionCardDetailRow {
            //% "Access"
            label: root.plan.restrictedHour === "" ? qsTrId("access") : qsTrId("limited_access")
            //% "Full time"
            value: root.plan.restrictedHour === "" ? qsTrId("full_time") : root.plan.restrictedHour
            hasDot: true
        }
        PaymentSubscriptionCardDetailRow {
            visible: root.plan.hasSessions
            //% "Number of sessions"
            label: qsTrId("number_of_sessions")
            value: String(root.plan.sessions)
        }
    }
}
