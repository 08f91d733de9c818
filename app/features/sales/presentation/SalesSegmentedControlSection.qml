import QtQuick
import Tavrix

// The switch between the subscription payments and the point of sale's sales.
Item {
    id: root

    required property SalesController controller

    implicitHeight: 48

    TavrixSegmentedControl {
        objectName: "salesSegments"
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingXl
        height: 48
        selectedValue: root.controller ? root.controller.state.selectedPreviewSegment : SalesController.Subscriptions
        width: Math.min(500, parent.width - 2 * Theme.spacingXl)
        onSelectRequested: value => root.controller.onChangePreviewSegment(value)

        items: [
            TavrixSegmentedControlItem {
                gradientEnd: Theme.accentEnd
                gradientStart: Theme.accentStart
                iconFile: TavrixIcons.subscriptions(Theme.text).asset
                //% "Subscriptions"
                label: qsTrId("subscriptions")
                value: SalesController.Subscriptions
            },
            TavrixSegmentedControlItem {
                gradientEnd: SalesPageRules.pointOfSaleSegmentEnd
                gradientStart: SalesPageRules.pointOfSaleSegmentStart
                iconFile: TavrixIcons.shoppingCart(Theme.text).asset
                //% "Point of sale"
                label: qsTrId("point_of_sale")
                value: SalesController.PointOfSale
            }
        ]
    }
}
