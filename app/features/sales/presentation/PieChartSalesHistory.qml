import QtQuick
import Tavrix

// A card with a pie of the month's payments by plan: each section shows its count, or its plan's
// name while it is pointed at or pressed; small sections of a crowded pie show no count.
Rectangle {
    id: root

    required property SalesController controller
    property list<subscriptionPieEntry> entries
    property string title
    property string subtitle
    property tavrixIconPicture icon
    // The section pointed at or pressed; -1 for none.
    property int touchedIndex: -1
    readonly property real side: 0.58 * (root.width - 2 * Theme.cardPadding)

    border.color: Theme.thinBorder
    border.width: 1
    color: Theme.card
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius

    Column {
        id: column

        anchors.left: parent.left
        anchors.margins: Theme.cardPadding
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: Theme.spacingL

        Row {
            spacing: Theme.spacingM
            width: parent.width

            Rectangle {
                id: iconBox

                color: Theme.raised
                height: 32
                radius: Theme.spacingS
                width: 32

                TavrixIcon {
                    anchors.centerIn: parent
                    picture: root.icon
                }
            }

            // A title longer than the narrow column's card ("Készpénzes értékesítések") takes a
            // second line rather than run over the card's edge.
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - iconBox.width - parent.spacing

                Text {
                    color: Theme.text
                    font: Theme.bodyLargeStrong
                    text: root.title
                    width: parent.width
                    wrapMode: Text.Wrap
                }

                Text {
                    color: Theme.muted
                    font: Theme.bodySmall
                    text: root.subtitle
                    width: parent.width
                    wrapMode: Text.Wrap
                }
            }
        }

        TavrixDivider {
            width: parent.width
        }

        TavrixPieChart {
            objectName: "pie"
            anchors.horizontalCenter: parent.horizontalCenter
            height: root.side
            highlightedIndex: root.touchedIndex
            highlightedLabelColor: Theme.text
            highlightedLabelFont: Theme.displayMediumStrong
            highlightedRingWidth: 64
            holeRadius: 0.23 * root.side
            labelColor: SalesPageRules.sectionTitleColor
            labelFont: Theme.titleSmallStrong
            ringWidth: 56
            sectionSpace: root.controller.pieSectionsSpace(root.entries.length)
            sections: root.controller.pieSections(root.entries, root.touchedIndex)
            width: root.side
            onHighlightRequested: index => root.touchedIndex = index
        }
    }
}
