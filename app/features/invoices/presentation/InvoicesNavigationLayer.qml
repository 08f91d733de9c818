import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrix

// Page 3 of the dashboard: the gym's invoices by month with their preview, and the ANAF
// certificate. Kept once made; each showing starts afresh.
Rectangle {
    id: root

    readonly property InvoicesController controller: Controllers.invoices
    readonly property InvoicesState invoices: root.controller.state
    readonly property real windowHeight: root.Window.window ? root.Window.window.height : 720
    readonly property bool hasMonths: root.invoices.monthsWithInvoices.length > 0
    // The list and the preview fill the window's height less the header and the margins.
    readonly property real bodyHeight: root.windowHeight - 220
    readonly property real listWidth: 400
    readonly property real previewWidth: 560
    // The preview gives way to keep the page inside a narrow window (1024 is the narrowest).
    readonly property real previewShownWidth: Math.max(0, Math.min(root.previewWidth, scroller.availableWidth - 2 * Theme.pagePadding - root.listWidth - Theme.spacingXxl))
    readonly property real certificateButtonWidth: 256
    readonly property real noInvoicesFontSize: 26

    objectName: "InvoicesNavigationLayer"
    color: Theme.page

    // Each showing starts afresh: the months read again, no preview, no selection.
    DashboardPageShowing {
        isShown: Controllers.dashboard !== null && Controllers.dashboard.state.pageIndex === DashboardController.Invoices
        onShown: root.controller.onPageShownEvent()
        onHidden: root.controller.onPageHiddenEvent()
    }

    Loader {
        anchors.fill: parent
        active: root.invoices.isLoading
        visible: active

        sourceComponent: InvoicesPageShimmer {}
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        contentWidth: availableWidth
        visible: !root.invoices.isLoading

        ColumnLayout {
            width: scroller.availableWidth
            spacing: Theme.spacingXxl

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.pagePadding
                Layout.rightMargin: Theme.pagePadding
                Layout.topMargin: Theme.spacingXxl

                Text {
                    Layout.fillWidth: true
                    color: Theme.text
                    font: Theme.headlineLarge
                    //% "Invoices"
                    text: qsTrId("invoices")
                }

                PrimaryButtonWithIcon {
                    objectName: "certificateButton"
                    Layout.preferredHeight: Theme.buttonHeight
                    Layout.preferredWidth: root.certificateButtonWidth
                    //% "Digital Certificate"
                    title: qsTrId("digital_certificate")
                    subtitle: root.invoices.certificateConnected
                              //% "Connected"
                              ? qsTrId("connected")
                              //% "Not connected"
                              : qsTrId("not_connected")
                    subtitleColor: Theme.focusButton
                    onTapRequested: root.controller.onAuthorizeCertificate()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.pagePadding
                Layout.rightMargin: Theme.pagePadding
                spacing: Theme.spacingXxl
                visible: root.hasMonths

                InvoicesList {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredHeight: root.bodyHeight
                    Layout.preferredWidth: root.listWidth
                    controller: root.controller
                }

                SubFeaturePresentationContainer {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredHeight: root.bodyHeight
                    Layout.preferredWidth: root.previewShownWidth
                    panelHeight: root.bodyHeight
                    panelWidth: root.previewShownWidth

                    // Made by the panel, outside this file's context: the controller comes
                    // from the registry, not from this page.
                    content: InvoicePreview {
                        controller: Controllers.invoices
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: root.bodyHeight
                visible: !root.hasMonths

                Text {
                    objectName: "noInvoicesText"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 2 * Theme.pagePadding)
                    color: Theme.text
                    font: Theme.font(root.noInvoicesFontSize, Font.Bold)
                    horizontalAlignment: Text.AlignHCenter
                    //% "Currently you don't have any invoices. Please come back later"
                    text: qsTrId("no_invoices")
                    wrapMode: Text.WordWrap
                }
            }
        }
    }

    // The folder for the PDFs: asked for by the controller, answered here.
    TavrixFolderDialog {
        id: folderDialog

        objectName: "invoiceFolderDialog"
        // Opens at the documents folder, not wherever the program was started.
        startFolder: FolderPickerDialog.startFolder
        //% "Choose a folder for the invoices"
        title: qsTrId("choose_invoices_folder")
        onCancelled: FolderPickerDialog.onPickCancelledEvent()
        onChosen: folder => FolderPickerDialog.onFolderChosenEvent(folder)
        // Closed by something else than the person's answer: they are told, never left guessing.
        onClosedUnanswered: FolderPickerDialog.onPickFailedEvent()
    }

    Connections {
        function onPickRequested(): void {
            folderDialog.open();
            // Without a window to show it in, it stays closed.
            if (!folderDialog.visible)
                FolderPickerDialog.onPickFailedEvent();
        }

        target: FolderPickerDialog
    }
}
