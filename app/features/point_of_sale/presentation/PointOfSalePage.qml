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
