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
    property tavrixIconPicture totalIcon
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

    function iconOf(kind: string): tavrixIconPicture {
        switch (kind) {
        case "card":
            return TavrixIcons.cardFilled(52, 52);
        case "cash":
            return TavrixIcons.cashFilled(52, 52);
        case "other":
            return TavrixIcons.billIcon();
        default:
            return root.totalIcon;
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

            DescriptiveCard {
                id: card

                required property salesSummaryCard modelData
                readonly property bool isTotal: card.modelData.kind === "total"

                objectName: "summaryCard:" + card.modelData.kind
                backgroundColor: Theme.card
                gradientEnd: card.isTotal && root.totalGradient.length > 2 ? root.totalGradient[2] : "transparent"
                gradientStart: card.isTotal && root.totalGradient.length > 0 ? root.totalGradient[0] : "transparent"
                // "12 sales", and for a way of payment its share: "12 sales · 33%".
                note: card.modelData.count + " " + qsTrId("sales").toLowerCase() + (card.isTotal ? "" : " · " + card.modelData.share)
                title: root.titleOf(card.modelData.kind).toUpperCase()
                value: card.modelData.amount
                valueColor: Theme.text
                width: root.cardWidth

                icon: Component {
                    TavrixIcon {
                        picture: root.iconOf(card.modelData.kind)
                    }
                }
            }
        }
    }
}
