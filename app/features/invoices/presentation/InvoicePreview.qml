import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrix

// The preview pane: the previewed invoice's PDF, fetched by the controller into a file of its
// own, then either its SPV index and date or the button that sends it to SPV.
Item {
    id: root

    required property InvoicesController controller
    readonly property InvoicesState invoices: root.controller.state
    readonly property invoicePreview preview: root.invoices.preview
    readonly property real windowHeight: root.Window.window ? root.Window.window.height : 720
    readonly property real pdfWidth: 500
    readonly property real pdfHeight: 650

    ScrollView {
        id: scroller

        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: Theme.spacingL

            Item {
                Layout.preferredHeight: Theme.spacingL
            }

            Rectangle {
                objectName: "pdfFrame"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: root.pdfHeight
                Layout.preferredWidth: root.pdfWidth
                clip: true
                // White paper only under a drawn page: the placeholder and the failure message
                // stand on the panel, where the kit's light text reads.
                color: root.invoices.previewPdfStatus === InvoicesState.Ready ? Theme.text : "transparent"
                radius: Theme.cardRadius
                visible: root.preview.hasDocument

                InvoicePdfView {
                    anchors.fill: parent
                    source: root.invoices.previewPdfUrl
                    visible: root.invoices.previewPdfStatus === InvoicesState.Ready
                }

                // The page's place while its PDF is fetched.
                ShimmerContainer {
                    anchors.fill: parent
                    cornerRadius: Theme.cardRadius
                    visible: root.invoices.previewPdfStatus === InvoicesState.Loading
                }

                TavrixGenericErrorMessage {
                    objectName: "pdfError"
                    anchors.centerIn: parent
                    width: parent.width
                    visible: root.invoices.previewPdfStatus === InvoicesState.Failed
                }
            }

            Text {
                objectName: "selectInvoiceHint"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: (root.windowHeight - 280) / 2
                color: Theme.text
                font: Theme.bodyMedium
                //% "Select an invoice to view details"
                text: qsTrId("select_invoice_to_view_details")
                visible: !root.preview.hasDocument
            }

            Column {
                objectName: "spvLines"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingL
                spacing: Theme.spacingS
                visible: root.preview.isSentToSpv

                Text {
                    color: Theme.text
                    font: Theme.bodyMedium
                    //% "ANAF index - %1"
                    text: qsTrId("anaf_index_value").arg(root.preview.spvUploadIndex)
                    textFormat: Text.PlainText
                }
                Text {
                    color: Theme.muted
                    font: Theme.bodySmall
                    //% "%1 - Invoice sent to SPV"
                    text: qsTrId("invoice_sent_to_spv_on").arg(root.preview.spvUpdatedLabel)
                }
            }

            TavrixPrimaryButton {
                objectName: "sendToSpvButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: Theme.buttonHeight
                kind: PrimaryButtonType.Focus
                //% "Send to SPV"
                label: qsTrId("send_to_spv")
                loading: root.invoices.isSendingToSpv
                // At least 180 wide, wider where the language's words need it.
                showsWholeLabel: true
                visible: root.preview.canSendToSpv
                onTapRequested: root.controller.sendInvoiceToSpv()
            }

            Item {
                Layout.preferredHeight: Theme.spacingL
            }
        }
    }
}
