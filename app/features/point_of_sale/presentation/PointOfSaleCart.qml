pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// The cart panel: its title with the number of lines, the lines (or the empty-cart view) in all
// the height the rest leaves, the total and the three ways of payment. While any sale is being
// stored no payment button takes a tap; the lines stay editable.
Rectangle {
    id: root

    required property PointOfSaleController controller
    readonly property PointOfSaleState sale: root.controller ? root.controller.state : null
    readonly property int lineCount: root.sale ? root.sale.cart.count : 0
    // Every line's total gets the room of the widest (at least that of a total of three digits
    // and a currency code), so that the steppers of all the lines stand in one column.
    readonly property real lineTotalWidth: {
        let widest = totalMetrics.advanceWidth("000.0 WWW");
        for (const text of (root.sale ? root.sale.cart.lineTotalTexts : []))
            widest = Math.max(widest, totalMetrics.advanceWidth(text));
        return Math.ceil(widest);
    }

    objectName: "posCart"
    color: Theme.card
    radius: Theme.cardRadius

    // A toast that tells about a sale stands beside the cart, not over its title and lines.
    Binding {
        property: "keptClear"
        target: ToastPlacement
        value: root
        when: root.visible
    }

    FontMetrics {
        id: totalMetrics

        font: Theme.displayMediumStrong
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: Theme.spacingM

        RowLayout {
            Layout.fillWidth: true

            Text {
                Layout.fillWidth: true
                color: Theme.text
                font: Theme.headlineMedium
                //% "Cart"
                text: qsTrId("cart")
            }

            Rectangle {
                objectName: "cartBadge"
                color: Theme.raised
                implicitHeight: 32
                implicitWidth: Math.max(32, badgeText.implicitWidth + 16)
                radius: Theme.menuRadius

                Text {
                    id: badgeText

                    anchors.centerIn: parent
                    color: Theme.text
                    font: Theme.bodyLargeStrong
                    text: String(root.lineCount)
                }
            }
        }

        TavrixDivider {
            Layout.fillWidth: true
        }

        // The empty cart: the cart icon, the title and the hint, centred.
        Item {
            objectName: "emptyCartView"
            Layout.fillHeight: true
            Layout.fillWidth: true
            visible: root.lineCount === 0

            Column {
                anchors.centerIn: parent
                spacing: Theme.spacingM
                width: parent.width

                TavrixIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    opacity: 0.35
                    picture: TavrixIcons.cartIcon()
                }

                Text {
                    color: Theme.text
                    font: Theme.bodyLargeStrong
                    horizontalAlignment: Text.AlignHCenter
                    //% "Cart is empty"
                    text: qsTrId("cart_is_empty")
                    width: parent.width
                    wrapMode: Text.WordWrap
                }

                Text {
                    color: Theme.muted
                    font: Theme.bodyMedium
                    horizontalAlignment: Text.AlignHCenter
                    //% "Add products to get started"
                    text: qsTrId("add_products_to_get_started")
                    width: parent.width
                    wrapMode: Text.WordWrap
                }
            }
        }

        ListView {
            objectName: "cartLines"
            Layout.fillHeight: true
            Layout.fillWidth: true
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: root.sale ? root.sale.cart : null
            spacing: Theme.spacingM
            visible: root.lineCount > 0

            delegate: PointOfSaleCartLine {
                controller: root.controller
                totalWidth: root.lineTotalWidth
                width: ListView.view.width
            }
        }

        TavrixDivider {
            Layout.fillWidth: true
            visible: root.lineCount > 0
        }

        RowLayout {
            Layout.fillWidth: true
            visible: root.lineCount > 0

            Text {
                Layout.fillWidth: true
                color: Theme.muted
                font: Theme.bodyLargeStrong
                //% "Total"
                text: qsTrId("total").toUpperCase()
            }

            Text {
                objectName: "cartTotal"
                color: Theme.text
                font: Theme.headlineMedium
                text: root.sale ? root.sale.totalText : ""
                textFormat: Text.PlainText
            }
        }

        // The three ways of payment side by side: a row of their own would take two lines'
        // height from the list.
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingM
            visible: root.lineCount > 0

            TavrixTileButton {
                objectName: "payCash"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                enabled: root.sale !== null && !root.sale.isAnySellLoading
                //% "Cash"
                label: qsTrId("cash")
                loading: root.sale !== null && root.sale.isCashSellLoading
                picture: TavrixIcons.cashIcon(28, 28)
                implicitHeight: Theme.tileHeight
                onTapRequested: root.controller.onSellCashEvent()
            }

            TavrixTileButton {
                objectName: "payCard"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                enabled: root.sale !== null && !root.sale.isAnySellLoading
                highlighted: true
                //% "Card"
                label: qsTrId("card")
                loading: root.sale !== null && root.sale.isCardSellLoading
                picture: TavrixIcons.cardIcon(28, 28)
                implicitHeight: Theme.tileHeight
                onTapRequested: root.controller.onSellCardEvent()
            }

            TavrixTileButton {
                objectName: "payOther"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                enabled: root.sale !== null && !root.sale.isAnySellLoading
                //% "Other"
                label: qsTrId("other")
                loading: root.sale !== null && root.sale.isOtherSellLoading
                picture: TavrixIcons.paymentsIcon(28, 28)
                implicitHeight: Theme.tileHeight
                onTapRequested: root.controller.onSellOtherEvent()
            }
        }
    }
}
