pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The month's subscription payments after the payment-type, day and search filters, newest
// first, ten to a page.
Column {
    id: root

    required property SalesController controller
    readonly property SalesState sales: root.controller.state

    objectName: "displaySalesList"
    spacing: 0

    SalesListToolbar {
        counts: root.sales.subscriptionsCounts
        dayFilter: root.sales.displaySalesDayFilter
        days: root.sales.displaySalesAvailableDays
        searchText: root.sales.displaySalesSearchQuery
        selectedFilter: root.sales.displaySalesTypeFilter
        showsSearch: true
        shownCount: root.sales.displaySalesCount
        width: root.width
        onDayRequested: day => root.controller.onUpdateDisplaySalesDayFilter(day)
        onFilterRequested: filter => root.controller.onUpdateDisplaySalesTypeFilter(filter)
        onSearchEdited: text => root.controller.onUpdateDisplaySalesSearchQuery(text)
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
            model: root.sales.displaySalesPage

            SalesPaymentEntryCard {
                height: 160
                width: (root.width - (grid.columns - 1) * grid.columnSpacing) / grid.columns
            }
        }
    }

    Item {
        height: Theme.spacingXxl
        width: 1
    }

    TavrixPagination {
        objectName: "displaySalesPagination"
        currentPage: root.sales.displaySalesShownPage
        //% "Next"
        nextLabel: qsTrId("next")
        //% "Previous"
        previousLabel: qsTrId("previous")
        totalPages: root.sales.displaySalesPageCount
        onPageRequested: page => root.controller.onChangeDisplaySalesPage(page)
    }

    Item {
        height: Theme.spacingL
        width: 1
    }
}
