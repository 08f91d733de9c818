import QtQuick
import Tavrix

// The subscriptions segment: its placeholder while it loads, the message for a gym without
// months of payments, else the summary cards above the list of payments and the insight cards.
// Made when the segment is shown, and then loads the segment unless it holds a month already.
Item {
    id: root

    required property SalesController controller
    readonly property SalesState sales: root.controller.state

    objectName: "subscriptionSalesPreview"
    implicitHeight: shown.implicitHeight
    Component.onCompleted: root.controller.onSubscriptionsInitStateEvent()

    Loader {
        id: shown

        sourceComponent: root.sales.isLoadingSubscriptions ? placeholder : root.sales.subscriptionsMonthsWithSales.length === 0 ? noSales : month
        width: root.width
    }

    Component {
        id: placeholder

        SalesPageShimmer {}
    }

    Component {
        id: noSales

        SalesErrorMessage {
            objectName: "subscriptionsNoSales"
        }
    }

    // The month's parts reach the controller through the registry: the layout's loaders make
    // them outside this file's context.
    Component {
        id: month

        Column {
            spacing: 0

            SalesSummaryCards {
                cards: Controllers.sales.state.subscriptionsSummaryCards
                totalGradient: SalesPageRules.subscriptionsTotalGradient
                width: parent.width
            }

            SalesPreviewLayout {
                width: parent.width

                insightPanel: Component {
                    SubscriptionSalesInsightCards {
                        controller: Controllers.sales
                    }
                }
                listPanel: Component {
                    DisplaySalesList {
                        controller: Controllers.sales
                    }
                }
            }
        }
    }
}
