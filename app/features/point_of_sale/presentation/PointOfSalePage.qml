import QtQuick
import QtQuick.Layouts
import Tavrix

// Page 5 of the dashboard: the search field over the grid of the gym's plans and products and,
// on the right, the cart with its total and the three ways of payment. Made at its first selection
// and kept; each later showing starts with an empty search, an empty cart and the catalogue
// read again.
Rectangle {
    id: root

    readonly property PointOfSaleController controller: Controllers.pointOfSale
    readonly property real cartWidth: 420

    objectName: "PointOfSalePage"
    color: Theme.page

    DashboardPageShowing {
        isShown: Controllers.dashboard !== null && Controllers.dashboard.state.pageIndex === DashboardController.PointOfSale
        onShown: {
            search.clear();
            if (root.controller)
                root.controller.onPageShownEvent();
        }
    }

    // The cart takes the page's whole height, beside the search field too, so that its lines
    // have all the room the total and the payment buttons leave.
    RowLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingXxl
        spacing: Theme.spacingXxl

        ColumnLayout {
            Layout.fillHeight: true
            Layout.fillWidth: true
            spacing: Theme.spacingXxl

            // Stays while receipts of stored sales wait, so that nobody rings them up by hand:
            // a toast is gone after a few seconds, a receipt may wait for days.
            Rectangle {
                objectName: "posWaitingReceipts"
                Layout.fillWidth: true
                implicitHeight: waitingText.implicitHeight + 2 * Theme.spacingM
                visible: root.controller !== null && root.controller.state.waitingReceipts > 0
                color: Theme.card
                radius: Theme.fieldRadius
                border.color: Theme.warningOrange
                border.width: Theme.borderWidth

                Text {
                    id: waitingText

                    objectName: "posWaitingReceiptsText"
                    anchors.fill: parent
                    anchors.margins: Theme.spacingM
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    color: Theme.text
                    font: Theme.bodyMediumStrong
                    //% "Receipts waiting for the cash register: %1. They go to it by themselves as soon as the receipt folder takes them, so do not ring those sales up by hand."
                    text: qsTrId("receipts_waiting_banner").arg(root.controller ? root.controller.state.waitingReceipts : 0)
                }
            }

            PointOfSaleSearchArea {
                id: search

                Layout.fillWidth: true
                controller: root.controller
            }

            PointOfSaleProductGrid {
                Layout.fillHeight: true
                Layout.fillWidth: true
                controller: root.controller
            }
        }

        PointOfSaleCart {
            Layout.fillHeight: true
            Layout.preferredWidth: root.cartWidth
            controller: root.controller
        }
    }
}
