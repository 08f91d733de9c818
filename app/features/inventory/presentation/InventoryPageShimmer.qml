pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// Stands for the inventory page while its products are read: two figures, four rows of cards
// in the grid's columns and the form, in the page's arrangement.
Item {
    id: root

    property bool isWide: true

    objectName: "inventoryShimmer"

    ColumnLayout {
        anchors.fill: parent
        spacing: 24

        Flow {
            Layout.fillWidth: true
            spacing: 16

            Repeater {
                model: 2

                ShimmerBoxWidget {
                    boxHeight: 90
                    boxWidth: Math.min(400, root.width)
                    cornerRadius: 16
                }
            }
        }

        GridLayout {
            Layout.fillHeight: true
            Layout.fillWidth: true
            columnSpacing: 24
            columns: root.isWide ? 2 : 1
            rowSpacing: 24

            Item {
                id: cards

                readonly property int columns: KitRules.cardGridColumns(cards.width)

                Layout.fillHeight: root.isWide
                Layout.fillWidth: true
                Layout.preferredHeight: root.isWide ? -1 : 4 * 150
                clip: true

                Grid {
                    columnSpacing: 16
                    columns: cards.columns
                    rowSpacing: 16

                    Repeater {
                        model: cards.columns * 4

                        ShimmerBoxWidget {
                            boxHeight: 134
                            boxWidth: (cards.width + 16) / cards.columns - 16
                        }
                    }
                }
            }

            Column {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 380
                spacing: 16

                ShimmerLineWidget {
                    height: 24
                    width: 180
                }

                Repeater {
                    model: 3

                    Column {
                        spacing: 8

                        ShimmerLineWidget {
                            height: 12
                            width: 120
                        }

                        ShimmerBoxWidget {
                            boxHeight: 52
                            boxWidth: 380
                        }
                    }
                }

                ShimmerBoxWidget {
                    boxHeight: 56
                    boxWidth: 380
                }

                ShimmerBoxWidget {
                    boxHeight: 52
                    boxWidth: 180
                }
            }
        }
    }
}
