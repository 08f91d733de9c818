pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrix

// One invoice of the list: what was invoiced and when, the amount, the SPV state when the invoice
// has an e-invoice, and its PDF download. A tap previews it; in selection mode a round check in
// the corner marks it.
AbstractButton {
    id: root

    required property InvoicesController controller
    required property bool isSelectionMode
    required property int index
    required property string subscriptionTypeName
    required property string price
    required property string dateLabel
    required property bool hasXmlDocument
    required property string spvUploadIndex
    required property bool isSelected

    objectName: "invoiceCard_" + index
    implicitHeight: content.implicitHeight + 2 * Theme.spacingL
    hoverEnabled: true
    Accessible.name: root.subscriptionTypeName

    onClicked: root.controller.onSelectInvoice(root.index)

    KitBox {
        anchors.fill: parent
        decoration: Theme.standardBox()
    }

    ColumnLayout {
        id: content

        anchors.fill: parent
        anchors.margins: Theme.spacingL
        spacing: Theme.spacingS

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingM

            Text {
                Layout.fillWidth: true
                color: Theme.text
                elide: Text.ElideRight
                font: Theme.bodyMediumStrong
                maximumLineCount: 2
                //% "Invoices"
                text: root.subscriptionTypeName.length > 0 ? root.subscriptionTypeName : qsTrId("invoices")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            Text {
                Layout.alignment: Qt.AlignTop
                color: Theme.muted
                font: Theme.bodySmall
                text: root.dateLabel
            }
        }

        Text {
            color: Theme.focusButton
            font: Theme.bodyMediumStrong
            text: root.price.length > 0 ? root.price : "-"
            textFormat: Text.PlainText
        }

        Row {
            objectName: "spvLine"
            spacing: Theme.spacingS
            visible: root.hasXmlDocument

            Text {
                color: Theme.muted
                font: Theme.bodySmall
                //% "SPV status"
                text: qsTrId("spv_status")
            }
            Text {
                color: root.spvUploadIndex.length > 0 ? Theme.focusButton : Theme.dangerText
                font: Theme.bodySmall
                text: root.spvUploadIndex.length > 0
                      //% "Invoice sent successfully"
                      ? qsTrId("invoice_sent_successfully")
                      //% "Invoice not sent"
                      : qsTrId("invoice_not_sent")
            }
        }

        TavrixPrimaryButton {
            objectName: "downloadPdfButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: Theme.buttonHeight
            Layout.preferredWidth: Theme.buttonWidth
            kind: PrimaryButtonType.Unfocus
            //% "Download PDF"
            label: qsTrId("download_pdf")
            onTapRequested: root.controller.onDownloadPDF(root.index)
        }
    }

    TavrixCheckBox {
        objectName: "invoiceSelectCheck"
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingS
        anchors.right: parent.right
        boxScale: 1.1
        checked: root.isSelected
        rounded: true
        visible: root.isSelectionMode
        onToggleRequested: root.controller.onTapInvoiceSelect(root.index)
    }
}
