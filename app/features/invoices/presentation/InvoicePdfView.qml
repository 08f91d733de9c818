import QtQuick
import QtQuick.Pdf

// The pages of one PDF file on white, scrolling. Kept apart from the preview pane: qmllint 6.4
// stops at a duplicate type declaration inside the QtQuick.Pdf module itself, so this one file
// is left out of the lint (invoices.cmake).
Item {
    id: root

    property url source

    PdfDocument {
        id: document

        source: root.source
    }

    PdfMultiPageView {
        objectName: "pdfView"
        anchors.fill: parent
        document: document
    }
}
