import QtQuick
import Tavrix

// Beside the list of payments: a pie of the month's card payments by plan, one of its cash
// payments (each only when there are any) and the top-selling plans.
Column {
    id: root

    required property SalesController controller
    readonly property SalesState sales: root.controller.state

    objectName: "subscriptionInsights"
    spacing: Theme.spacingL

    PieChartSalesHistory {
        objectName: "cardPie"
        controller: root.controller
        entries: root.sales.cardPaymentsBySubscription
        icon: TavrixIcons.cardFilled(32, 32)
        subtitle: root.sales.subscriptionsCounts.card + " " + qsTrId("sales").toLowerCase()
        //% "Card sales"
        title: qsTrId("card_sales")
        visible: root.sales.cardPaymentsBySubscription.length > 0
        width: root.width
    }

    PieChartSalesHistory {
        objectName: "cashPie"
        controller: root.controller
        entries: root.sales.cashPaymentsBySubscription
        icon: TavrixIcons.cashFilled(32, 32)
        subtitle: root.sales.subscriptionsCounts.cash + " " + qsTrId("sales").toLowerCase()
        //% "Cash sales"
        title: qsTrId("cash_sales")
        visible: root.sales.cashPaymentsBySubscription.length > 0
        width: root.width
    }

    TopSellingInsightCard {
        entries: root.sales.subscriptionsTopSelling
        width: root.width
    }
}
