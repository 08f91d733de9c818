import QtQuick
import QtQuick.Layouts
import Tavrix

// Stands for the plans pane while the home streams start: a header and five placeholder cards.
ColumnLayout {
    id: root

    objectName: "plansPageShimmer"
    clip: true
    spacing: Theme.spacingM

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingXl
        Layout.rightMargin: Theme.spacingXl
        Layout.topMargin: Theme.spacingM

        ShimmerLineWidget {
            Layout.preferredHeight: 16
            Layout.preferredWidth: 160
        }
        Item {
            Layout.fillWidth: true
        }
        ShimmerCircleWidget {
            diameter: 40
        }
    }

    Repeater {
        model: 5

        Rectangle {
            Layout.fillWidth: true
            color: Theme.card
            implicitHeight: card.implicitHeight + 2 * Theme.spacingL
            radius: Theme.cardRadius

            ColumnLayout {
                id: card

                anchors.left: parent.left
                anchors.margins: Theme.spacingL
                anchors.top: parent.top
                spacing: Theme.spacingS

                ShimmerLineWidget {
                    Layout.preferredHeight: 16
                    Layout.preferredWidth: 180
                }
                ShimmerLineWidget {
                    Layout.preferredHeight: 12
                    Layout.preferredWidth: 140
                }
                ShimmerLineWidget {
                    Layout.preferredHeight: 12
                    Layout.preferredWidth: 220
                }
            }
        }
    }
}
