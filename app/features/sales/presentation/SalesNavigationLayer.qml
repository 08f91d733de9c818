import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// Page 2 of the dashboard: the current gym's sales by month, the subscription payments and, for a
// gym with a point of sale, its sales. Made at its first selection and kept; each later showing,
// and each change of gym, starts over from the backend's month. An administrator who may not see
// sales sees only a message, and nothing is asked of the backend.
Rectangle {
    id: root

    readonly property SalesController controller: Controllers.sales
    readonly property SalesState sales: root.controller ? root.controller.state : null
    readonly property bool isBlocked: !root.sales || root.sales.isSalesBlocked

    // Each showing starts at the top, as a new page would: the title, the month swapper and the
    // segments in view.
    function showTop(): void {
        page.contentY = page.originY;
    }

    objectName: "SalesNavigationLayer"
    color: Theme.page

    DashboardPageShowing {
        isShown: Controllers.dashboard !== null && Controllers.dashboard.state.pageIndex === DashboardController.Sales
        onShown: {
            root.showTop();
            if (root.controller)
                root.controller.onPageShownEvent();
        }
        onHidden: {
            if (root.controller)
                root.controller.onPageHiddenEvent();
        }
    }

    SalesErrorMessage {
        objectName: "salesBlocked"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        //% "This feature is disabled for your account"
        message: qsTrId("feature_disabled_for_account")
        visible: root.isBlocked
    }

    Flickable {
        id: page

        objectName: "salesScroll"
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        contentHeight: content.implicitHeight + Theme.spacingXl
        visible: !root.isBlocked

        ScrollBar.vertical: TavrixScrollBar {}

        Column {
            id: content

            spacing: Theme.spacingL
            topPadding: Theme.spacingXl
            width: page.width

            SalesPageHeader {
                controller: root.controller
                width: content.width
            }

            SalesSegmentedControlSection {
                controller: root.controller
                visible: root.sales !== null && root.sales.hasPointOfSaleFeature
                width: content.width
            }

            // Only the shown segment's preview exists; a newly made one loads its segment.
            Loader {
                active: !root.isBlocked && root.controller !== null
                sourceComponent: root.sales && root.sales.selectedPreviewSegment === SalesController.PointOfSale ? pointOfSalePreview : subscriptionsPreview
                width: content.width
            }
        }
    }

    Component {
        id: subscriptionsPreview

        SubscriptionSalesPreview {
            controller: Controllers.sales
        }
    }

    Component {
        id: pointOfSalePreview

        PointOfSalesPreview {
            controller: Controllers.sales
        }
    }
}
