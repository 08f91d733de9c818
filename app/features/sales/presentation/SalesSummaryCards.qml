pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The band of summary cards of a segment: the sales total, then each way of payment used on the
// chosen day (all days when none is chosen), with its share of the count.
Item {
    id: root

    property list<salesSummaryCard> cards
    // Three colours, left to right, of the sales total card.
    property list<color> totalGradient
    property bool isPointOfSale: false
    readonly property real cardWidth: SalesPageRules.summaryCardWidth(root.width - 2 * Theme.spacingXl)

    function titleOf(kind: string): string {
        switch (kind) {
        case "card":
            //% "Card sales"
            return qsTrId("card_sales");
        case "cash":
            //% "Cash sales"
            return qsTrId("cash_sales");
        case "other":
            //% "Other sales"
            return qsTrId("other_sales");
        default:
            //% "Sales total"
            return qsTrId("sales_total");
        }
    }

    objectName: "salesSummaryCards"
    implicitHeight: band.implicitHeight + 2 * Theme.spacingXl

    Flow {
        id: band

        x: Theme.spacingXl
        y: Theme.spacingXl
        spacing: Theme.spacingL
        width: root.width - 2 * Theme.spacingXl

        Repeater {
            model: root.cards

            SalesSummaryCard {
                id: card

                required property salesSummaryCard modelData

                gradientEnd: card.isTotal && root.totalGradient.length > 2 ? root.totalGradient[2] : "transparent"
                gradientStart: card.isTotal && root.totalGradient.length > 0 ? root.totalGradient[0] : "transparent"
                isPointOfSale: root.isPointOfSale
                summary: card.modelData
                title: root.titleOf(card.modelData.kind).toUpperCase()
                width: root.cardWidth
            }
        }
    }
}
