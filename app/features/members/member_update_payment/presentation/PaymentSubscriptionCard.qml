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

    readonly property tavrixIconPicture planIcon: TavrixIcons.fileFilled()

    signal tapRequested

    objectName: "paymentPlanCard"
    padding: Theme.cardPadding
    hoverEnabled: true
    Accessible.name: root.plan.title
    onClicked: root.tapRequested()

    TextMetrics {
        id: periodWidth

        font: Theme.bodyMedium
        text: root.periodText
    }

    background: Rectangle {
        radius: Theme.cardRadius
        color: root.hovered ? Qt.lighter(Theme.card, 1.1) : Theme.card
        border.width: root.plan.isSelected ? 2 * Theme.borderWidth : Theme.borderWidth
        border.color: root.plan.isSelected ? Theme.error : Theme.thinBorder
    }

    contentItem: Column {
        spacing: Theme.spacingS

        // The title takes what the icon and the period leave and is cut short only when that is
        // too little.
        RowLayout {
            width: parent.width
            spacing: Theme.spacingS

            TavrixIcon {
                picture: root.planIcon
            }
            Text {
                Layout.preferredWidth: Math.min(implicitWidth, parent.width - root.planIcon.width - parent.spacing - (root.periodText !== "" ? periodWidth.width + parent.spacing : 0))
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
