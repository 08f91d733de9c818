import QtQuick
import QtQuick.Layouts
import Tavrix

// One line of the cart, in a single row so that a cart of several lines shows them all: the name
// with the unit price "each" under it, the quantity between minus (from 2) and plus (up to a
// product's stock), the line's total and a mark that takes the line out.
Rectangle {
    id: root

    required property PointOfSaleController controller
    required property string lineId
    required property string name
    required property int quantity
    required property string unitPriceText
    required property string lineTotalText
    required property bool canDecrement
    required property bool canIncrement
    readonly property real stepSize: 32
    // The room of the total: the cart gives every line that of its widest total, so that the
    // steppers of all the lines stand in one column.
    property real totalWidth: Math.ceil(strongMetrics.advanceWidth(root.lineTotalText))

    objectName: "cartLine:" + root.name
    color: Theme.raised
    implicitHeight: layout.implicitHeight + 2 * Theme.spacingS
    radius: Theme.cardRadius

    FontMetrics {
        id: strongMetrics

        font: Theme.displayMediumStrong
    }

    RowLayout {
        id: layout

        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingM
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingXs
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingXs

        // The name takes what the fixed columns leave, never more: a long name or price does
        // not push the steppers aside.
        Column {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: 0
            Layout.rightMargin: Theme.spacingXs
            spacing: Theme.spacingXxs

            Text {
                color: Theme.text
                elide: Text.ElideRight
                font: Theme.displayMediumStrong
                maximumLineCount: 2
                text: root.name
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
            }

            Text {
                objectName: "lineUnitPrice"
                color: Theme.muted
                font: Theme.titleSmall
                //% "%1 each"
                text: qsTrId("price_each").arg(root.unitPriceText)
                textFormat: Text.PlainText
                width: parent.width
                // Beside a wide total, in a small window, the price takes a second line rather
                // than be cut.
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
            }
        }

        TavrixIconButton {
            objectName: "decrementLine"
            accessibleName: "-"
            countsEveryClick: true
            enabled: root.canDecrement
            glyph: "−"
            outlined: true
            size: root.stepSize
            onTapRequested: root.controller.onDecrementSelectedProduct(root.lineId)
        }

        Text {
            objectName: "lineQuantity"
            Layout.minimumWidth: root.stepSize
            color: Theme.text
            font: Theme.displayMediumStrong
            horizontalAlignment: Text.AlignHCenter
            text: String(root.quantity)
        }

        TavrixIconButton {
            objectName: "incrementLine"
            accessibleName: "+"
            countsEveryClick: true
            enabled: root.canIncrement
            glyph: "+"
            outlined: true
            size: root.stepSize
            onTapRequested: root.controller.onIncrementSelectedProduct(root.lineId)
        }

        Text {
            objectName: "lineTotal"
            Layout.leftMargin: Theme.spacingS
            Layout.minimumWidth: root.totalWidth
            Layout.preferredWidth: root.totalWidth
            horizontalAlignment: Text.AlignRight
            color: Theme.accentText
            font: Theme.displayMediumStrong
            text: root.lineTotalText
            textFormat: Text.PlainText
        }

        TavrixIconButton {
            objectName: "removeLine"
            //% "Remove"
            accessibleName: qsTrId("remove")
            glyph: "×"
            size: root.stepSize
            onTapRequested: root.controller.onRemoveSelectedProduct(root.lineId)
        }
    }
}
