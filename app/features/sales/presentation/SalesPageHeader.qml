import QtQuick
import QtQuick.Layouts
import Tavrix

// The page's title and subtitle and, once months with sales are known, the month swapper of the
// segment shown.
Item {
    id: root

    required property SalesController controller
    readonly property SalesState sales: root.controller ? root.controller.state : null

    implicitHeight: row.implicitHeight

    RowLayout {
        id: row

        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingXl
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingXl
        spacing: Theme.spacingL

        Column {
            Layout.fillWidth: true
            spacing: Theme.spacingXs

            Text {
                color: Theme.text
                font: Theme.headlineMedium
                //% "Sales Analytics"
                text: qsTrId("sales_analytics")
            }

            Text {
                color: Theme.muted
                font: Theme.bodyMedium
                //% "Track subscription sales and payment methods"
                text: qsTrId("track_subscription_sales_and_payment_methods")
                width: parent.width
                wrapMode: Text.WordWrap
            }
        }

        TavrixMonthSwapper {
            objectName: "salesMonthSwapper"
            arrowColor: Theme.text
            currentKey: root.sales ? root.sales.currentMonthKey : ""
            keys: root.sales ? root.sales.visibleMonthsWithSales : []
            labelFormatter: key => TransformDateController.transformGivenSaleDate(key)
            onKeyRequested: key => root.controller.onChangeMonthEvent(key)
        }
    }
}
