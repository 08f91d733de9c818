pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The gym's plans as cards; a tap on one chooses it and goes on to the period.
ScrollView {
    id: root

    required property MemberUpdatePaymentController controller
    readonly property MemberUpdatePaymentState paymentState: root.controller ? root.controller.state : null

    objectName: "SelectSubscriptionPage"
    contentWidth: availableWidth
    clip: true

    Flow {
        width: root.availableWidth
        spacing: Theme.spacingM

        Repeater {
            model: root.paymentState ? root.paymentState.planCards : []

            PaymentSubscriptionCard {
                required property paymentPlanCard modelData
                required property int index

                width: Math.min(root.availableWidth, MembersLayout.maxCardWidth)
                plan: modelData
                onTapRequested: root.controller.onSelectSubscriptionEvent(index)
            }
        }
    }
}
