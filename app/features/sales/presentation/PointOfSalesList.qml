pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The month's point-of-sale sales after the payment-type and day filters, newest first, ten to
// a page; a sale opens its details.
Column {
    id: root

    required property SalesController controller
    readonly property SalesState sales: root.controller.state

    objectName: "pointOfSalesList"
    spacing: 0

    SalesListToolbar {
        counts: root.sales.pointOfSalesCounts
        dayFilter: root.sales.pointOfSaleDayFilter
        days: root.sales.pointOfSalesAvailableDays
        selectedFilter: root.sales.pointOfSaleDisplayTypeFilter
        showsOther: true
        shownCount: root.sales.pointOfSalesCount
        width: root.width
        onDayRequested: day => root.controller.onUpdatePointOfSaleDayFilter(day)
        onFilterRequested: filter => root.controller.onUpdatePointOfSaleDisplayTypeFilter(filter)
    }

    Item {
        height: Theme.spacingXl
        width: 1
    }

    Grid {
        id: grid

        columnSpacing: Theme.spacingL
        columns: SalesPageRules.listColumns(root.width)
        rowSpacing: Theme.spacingL

        Repeater {
            model: root.sales.pointOfSalesPage

            PointOfSaleEntryCard {
                id: entry

                required property pointOfSaleSaleCard modelData

                height: 220
                sale: entry.modelData
                width: (root.width - (grid.columns - 1) * grid.columnSpacing) / grid.columns
            }
        }
    }

    Item {
        height: Theme.spacingXxl
        width: 1
    }

    TavrixPagination {
        objectName: "pointOfSalesPagination"
        currentPage: root.sales.pointOfSalesShownPage
        nextLabel: qsTrId("next")
        previousLabel: qsTrId("previous")
        totalPages: root.sales.pointOfSalesPageCount
        onPageRequested: page => root.controller.onChangePointOfSalesPage(page)
    }

    Item {
        height: Theme.spacingL
        width: 1
    }
}
