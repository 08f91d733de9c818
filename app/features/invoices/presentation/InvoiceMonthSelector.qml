pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The month accordion: the shown month's name and, opened, every month with invoices, newest
// first. The controller closes it once the chosen month is loaded.
Rectangle {
    id: root

    required property InvoicesController controller
    readonly property InvoicesState invoices: root.controller.state

    // Reads the language, so that a binding that calls it follows a switch of language.
    function monthName(key: string, language: string): string {
        return language === "" ? "" : TransformDateController.transformGivenSaleDate(key);
    }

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
        title: root.monthName(root.invoices.selectedMonth, InterfaceLanguage.code)
        onToggleRequested: expanded => root.controller.onToggleMonthListEvent(expanded)

        Repeater {
            model: root.invoices.monthsWithInvoices

            AccordionMenuItem {
                required property string modelData
                required property int index

                objectName: "monthItem_" + modelData
                isLast: index === root.invoices.monthsWithInvoices.length - 1
                text: root.monthName(modelData, InterfaceLanguage.code)
                onTapRequested: root.controller.onTapDropdownSelectedMonth(modelData)
            }
        }
    }
}
