import QtQuick
import Tavrix

// The point-of-sale segment: its placeholder while it loads, the message for a gym without
// months of sales, else the summary cards above the list of sales and the top products. Made
// when the segment is shown, and then loads the segment unless it holds a month already.
Item {
    id: root

    required property SalesController controller
    readonly property SalesState sales: root.controller.state

    objectName: "pointOfSalesPreview"
    implicitHeight: shown.implicitHeight
    Component.onCompleted: root.controller.onPointOfSalesInitStateEvent()

    Loader {
        id: shown

        sourceComponent: root.sales.isLoadingPointOfSales ? placeholder : root.sales.pointOfSalesMonthsWithSales.length === 0 ? noSales : month
        width: root.width
    }

    Component {
        id: placeholder

        SalesPageShimmer {}
    }

    Component {
        id: noSales

        SalesErrorMessage {
            objectName: "pointOfSalesNoSales"
        }
    }

    // The month's parts reach the controller through the registry: the layout's loaders make
    // them outside this file's context.
    Component {
        id: month

        Column {
            spacing: 0

            SalesSummaryCards {
                cards: Controllers.sales.state.pointOfSalesSummaryCards
                totalGradient: SalesPageRules.pointOfSaleTotalGradient
                isPointOfSale: true
                width: parent.width
            }

            SalesPreviewLayout {
                width: parent.width

                insightPanel: Component {
                    TopSellingInsightCard {
                        entries: Controllers.sales.state.pointOfSalesTopSelling
                    }
                }
                listPanel: Component {
                    PointOfSalesList {
                        controller: Controllers.sales
                    }
                }
            }
        }
    }
}
