pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// Stands for the inventory page while its products are read: two figures, four rows of cards
// in the grid's columns and the form, in the page's arrangement.
Item {
    id: root

    property bool isWide: true
    property real formWidth: 380
    property real statCardWidth: 400

    objectName: "inventoryShimmer"

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingXxl
        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacingL
            Repeater {
                model: 2

                ShimmerBoxWidget {
                    boxHeight: 90
                    boxWidth: Math.min(root.statCardWidth, root.width)
                    cornerRadius: Theme.largeRadius
                }
            }
        }

        GridLayout {
            Layout.fillHeight: true
            Layout.fillWidth: true
            columnSpacing: Theme.spacingXxl
            columns: root.isWide ? 2 : 1
            rowSpacing: Theme.spacingXxl
            Item {
                id: cards

                readonly property int columns: KitRules.cardGridColumns(cards.width)

                Layout.fillHeight: root.isWide
                Layout.fillWidth: true
                Layout.preferredHeight: root.isWide ? -1 : 4 * 150
                clip: true

                Grid {
                    columnSpacing: Theme.spacingL
                    columns: cards.columns
                    rowSpacing: Theme.spacingL
                    Repeater {
                        model: cards.columns * 4

                        ShimmerBoxWidget {
                            boxHeight: 134
                            boxWidth: (cards.width + Theme.spacingL) / cards.columns - Theme.spacingL
                        }
                    }
                }
            }

            Column {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: root.formWidth
                spacing: Theme.spacingL
                ShimmerLineWidget {
                    height: 24
                    width: 180
                }

                Repeater {
                    model: 3

                    Column {
                        spacing: Theme.spacingS
                        ShimmerLineWidget {
                            height: 12
                            width: 120
                        }

                        ShimmerBoxWidget {
                            boxHeight: 52
                            boxWidth: root.formWidth
                        }
                    }
                }

                ShimmerBoxWidget {
                    boxHeight: 56
                    boxWidth: root.formWidth
                }

                ShimmerBoxWidget {
                    boxHeight: 52
                    boxWidth: 180
                }
            }
        }
    }
}
