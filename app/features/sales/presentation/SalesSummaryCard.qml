import QtQuick
import Tavrix

// One card of the summary band: the sales total or one way of payment, its amount and count, and
// for a way of payment its share of the count. Its icon follows the kind of the card.
DescriptiveCard {
    id: root

    property salesSummaryCard summary
    // The total card of the point of sale shows the cart, that of subscriptions the sales icon.
    property bool isPointOfSale: false
    readonly property bool isTotal: root.summary.kind === "total"

    objectName: "summaryCard:" + root.summary.kind
    backgroundColor: Theme.card
    icon: root.summary.kind === "card" ? cardIcon : root.summary.kind === "cash" ? cashIcon : root.summary.kind === "other" ? otherIcon : root.isPointOfSale ? cartIcon : salesIcon
    // "12 sales", and for a way of payment its share: "12 sales · 33%".
    note: root.summary.count + " " + qsTrId("sales").toLowerCase() + (root.isTotal ? "" : " · " + root.summary.share)
    value: root.summary.amount
    valueColor: Theme.text

    Component {
        id: cardIcon

        TavrixIcon {
            picture: TavrixIcons.cardFilled(52, 52)
        }
    }

    Component {
        id: cashIcon

        TavrixIcon {
            picture: TavrixIcons.cashFilled(52, 52)
        }
    }

    Component {
        id: otherIcon

        TavrixIcon {
            picture: TavrixIcons.billIcon()
        }
    }

    Component {
        id: cartIcon

        TavrixIcon {
            picture: TavrixIcons.shoppingCartFilled()
        }
    }

    Component {
        id: salesIcon

        TavrixIcon {
            picture: TavrixIcons.salesFilled()
        }
    }
}
