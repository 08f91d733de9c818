import QtQuick
import QtQuick.Layouts
import Tavrix

// The month's invoices: the month selector, the day filter and the multi-selection above the
// cards, which scroll with the column.
Item {
    id: root

    required property InvoicesController controller
    readonly property InvoicesState invoices: root.controller.state
    readonly property bool showsSelectionControls: !root.invoices.isDownloadingMultiple

    // No bound components in this file: Qt 6.4's ListView makes its header outside the file's
    // context, which a bound component refuses. So qmllint takes the ids of this file as
    // unqualified inside the header and the cards.
    // qmllint disable unqualified
    ListView {
        id: list

        // A list's header grows upwards, the cards keeping their place: a list shown from its
        // top would scroll the month and the controls out of sight when the month list opens
        // or the day filter appears. Shown from its top, it stays at its top.
        property real knownHeaderHeight: 0
        property bool isAtTop: true

        objectName: "invoiceList"
        anchors.fill: parent
        clip: true
        spacing: Theme.spacingM
        model: root.invoices.displayedInvoices

        // While the header changes its height the view moves by itself; only the person's
        // scrolling counts.
        onContentYChanged: {
            if (list.headerItem && list.headerItem.height === list.knownHeaderHeight)
                list.isAtTop = list.contentY <= list.originY + 1;
        }

        header: Column {
            width: list.width
            spacing: Theme.spacingM
            bottomPadding: Theme.spacingM

            onHeightChanged: {
                list.knownHeaderHeight = height;
                if (list.isAtTop)
                    list.positionViewAtBeginning();
            }

            InvoiceMonthSelector {
                controller: root.controller
            }

            RowLayout {
                width: parent.width
                spacing: Theme.spacingS

                TavrixCheckBox {
                    objectName: "dayFilterCheckBox"
                    checked: root.invoices.isFilterByDays
                    //% "Filter sales by days"
                    label: qsTrId("filter_sales_by_days")
                    visible: !root.invoices.isSelectionMode
                    onToggleRequested: value => root.controller.onCheckBoxTap(value)
                }

                Item {
                    Layout.fillWidth: true
                }

                TavrixTextButton {
                    objectName: "selectOrCancelButton"
                    label: root.invoices.isSelectionMode
                           //% "Cancel"
                           ? qsTrId("cancel")
                           //% "Select"
                           : qsTrId("select")
                    textColor: root.invoices.isSelectionMode ? Theme.dangerText : Theme.focusButton
                    visible: root.showsSelectionControls
                    onTapRequested: {
                        if (root.invoices.isSelectionMode && root.invoices.selectedInvoiceCount > 0)
                            cancelDialog.open();
                        else
                            root.controller.onCancelSelection(false);
                    }
                }
            }

            RowLayout {
                objectName: "selectionBar"
                width: parent.width
                visible: root.invoices.isSelectionMode && root.showsSelectionControls

                Text {
                    Layout.fillWidth: true
                    color: Theme.text
                    font: Theme.bodyMediumStrong
                    //% "%1 invoices selected"
                    text: qsTrId("invoices_selected_count").arg(root.invoices.selectedInvoiceCount)
                }

                TavrixIconButton {
                    objectName: "downloadSelectedButton"
                    picture: TavrixIcons.downloadIcon()
                    //% "Download PDF"
                    accessibleName: qsTrId("download_pdf")
                    onTapRequested: root.controller.onTapDownloadMultiple()
                }
            }

            TavrixDropDown {
                objectName: "dayDropDown"
                width: parent.width
                leftPadding: 0
                rightPadding: 0
                items: root.invoices.daysOfMonth
                selected: root.invoices.selectedDay
                visible: root.invoices.isFilterByDays && !root.invoices.isSelectionMode
                onSelectRequested: value => root.controller.onTapDropdownSelectedDay(value)
            }
        }

        delegate: InvoiceCard {
            width: list.width
            controller: root.controller
            isSelectionMode: root.invoices.isSelectionMode
        }
    }
    // qmllint enable unqualified

    SimpleAlertDialogWithTwoButtons {
        id: cancelDialog

        objectName: "cancelSelectionDialog"
        //% "Cancel"
        cancelText: qsTrId("cancel")
        //% "Confirm"
        confirmText: qsTrId("confirm")
        kind: ModalTypes.Info
        //% "Are you sure you want to cancel downloading the selected invoices?"
        text: qsTrId("cancel_invoice_download_confirmation")
        //% "Warning"
        title: qsTrId("warning")
        onConfirmTapped: root.controller.onCancelSelection(true)
    }

    Connections {
        function onCloseDialogRequested(): void {
            cancelDialog.close();
        }

        target: root.controller
    }
}
