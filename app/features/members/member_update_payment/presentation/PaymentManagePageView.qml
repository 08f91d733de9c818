import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The selected member's payment page: the gym's plans, then the period of the chosen plan. The
// pages follow the controller and are not swiped; each showing starts again on the plans.
Item {
    id: root

    readonly property MemberUpdatePaymentController controller: Controllers.memberUpdatePayment
    readonly property MemberUpdatePaymentState paymentState: root.controller ? root.controller.state : null

    function start(): void {
        if (root.visible && root.controller)
            root.controller.onInitSelectSubscriptionEvent();
    }

    objectName: "PaymentManagePageView"

    onVisibleChanged: root.start()
    onControllerChanged: root.start()
    Component.onCompleted: root.start()

    SwipeView {
        id: pages

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        interactive: false
        clip: true
        currentIndex: root.paymentState ? root.paymentState.pageIndex : 0

        SelectSubscriptionPage {
            controller: root.controller
        }
        UpdatePaymentPage {
            controller: root.controller
        }
    }
}
