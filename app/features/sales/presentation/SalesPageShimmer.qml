pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// Stands for a segment while its month is read: three summary cards, the toolbar, a grid of
// entry cards with the pagination beside the insight cards, in the segment's arrangement.
Item {
    id: root

    readonly property bool isSideBySide: SalesPageRules.isSideBySide(root.width)
    readonly property real insightWidth: SalesPageRules.insightWidth(root.width)
    readonly property real listWidth: root.isSideBySide ? SalesPageRules.contentWidth(root.width) - Theme.spacingXl - root.insightWidth : root.width - 2 * Theme.spacingXl
    readonly property int columns: SalesPageRules.listColumns(root.listWidth)

    objectName: "salesShimmer"
    implicitHeight: summary.height + 2 * Theme.spacingXl + (root.isSideBySide ? Math.max(list.height, insights.height) : list.height + Theme.spacingXl + insights.height)

    Flow {
        id: summary

        x: Theme.spacingXl
        y: Theme.spacingXl
        spacing: Theme.spacingL
        width: root.width - 2 * Theme.spacingXl

        Repeater {
            model: 3

            ShimmerBoxWidget {
                boxHeight: 90
                boxWidth: SalesPageRules.summaryCardWidth(summary.width)
                cornerRadius: Theme.cardRadius
            }
        }
    }

    Column {
        id: list

        spacing: Theme.spacingXl
        width: root.listWidth
        x: Theme.spacingXl
        y: summary.height + 2 * Theme.spacingXl

        ShimmerBoxWidget {
            boxHeight: 120
            boxWidth: list.width
            cornerRadius: Theme.cardRadius
        }

        Grid {
            columnSpacing: Theme.spacingL
            columns: root.columns
            rowSpacing: Theme.spacingL

            Repeater {
                model: root.columns === 2 ? 6 : 4

                ShimmerBoxWidget {
                    boxHeight: 160
                    boxWidth: (list.width - (root.columns - 1) * Theme.spacingL) / root.columns
                    cornerRadius: Theme.cardRadius
                }
            }
        }

        Row {
            spacing: Theme.spacingM

            Repeater {
                model: [100, 40, 40, 100]

                ShimmerBoxWidget {
                    required property int modelData

                    boxHeight: 40
                    boxWidth: modelData
                    cornerRadius: Theme.cardRadius
                }
            }
        }
    }

    Column {
        id: insights

        spacing: Theme.spacingL
        width: root.isSideBySide ? root.insightWidth : root.width - 2 * Theme.spacingXl
        x: root.isSideBySide ? Theme.spacingXl + SalesPageRules.contentWidth(root.width) - root.insightWidth : Theme.spacingXl
        y: root.isSideBySide ? list.y : list.y + list.height + Theme.spacingXl

        Repeater {
            model: [320, 320, 240]

            ShimmerBoxWidget {
                required property int modelData

                boxHeight: modelData
                boxWidth: insights.width
                cornerRadius: Theme.cardRadius
            }
        }
    }
}
