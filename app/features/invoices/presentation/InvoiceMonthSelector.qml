pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The month accordion: the shown month's name and, opened, every month with invoices, newest
// first. The controller closes it once the chosen month is loaded.
Rectangle {
    id: root

    required property InvoicesController controller
    readonly property InvoicesState invoices: root.controller.state

    objectName: "monthSelector"
    implicitWidth: 360
    implicitHeight: accordion.implicitHeight
    width: 360
    radius: Theme.cardRadius
    color: Theme.card

    TavrixAccordionHeader {
        id: accordion

        width: parent.width
        expanded: root.invoices.isMonthListExpanded
        title: TransformDateController.transformGivenSaleDate(root.invoices.selectedMonth)
        onToggleRequested: expanded => root.controller.onToggleMonthListEvent(expanded)

        Repeater {
            model: root.invoices.monthsWithInvoices

            AccordionMenuItem {
                required property string modelData
                required property int index

                objectName: "monthItem_" + modelData
                isLast: index === root.invoices.monthsWithInvoices.length - 1
                text: TransformDateController.transformGivenSaleDate(modelData)
                onTapRequested: root.controller.onTapDropdownSelectedMonth(modelData)
            }
        }
    }
}
