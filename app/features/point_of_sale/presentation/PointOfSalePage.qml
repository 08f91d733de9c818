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
        page: DashboardController.PointOfSale
        onShown: {
            search.clear();
            if (root.controller)
                root.controller.onPageShownEvent();
        }
    }

    Connections {
        // The sale is stored but the cash register has no receipt of it: staff must know.
        function onReceiptNotWritten(): void {
            //% "Warning"
            CustomSnackBar.generateCustomSnackBar(qsTrId("warning"),
                //% "The sale is stored, but its receipt could not be handed to the cash register."
                qsTrId("receipt_not_written_message"), SnackbarType.Warning);
        }

        // Nothing of the sale was stored; the cart waits for another try of the same sale.
        function onSaleNotStored(): void {
            //% "Error"
            CustomSnackBar.generateCustomSnackBar(qsTrId("error_text"),
                //% "The sale was not stored. Check the connection and press the payment button again."
                qsTrId("sale_not_stored_message"), SnackbarType.Error);
        }

        target: root.controller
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
