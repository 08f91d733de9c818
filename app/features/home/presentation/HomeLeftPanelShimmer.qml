import QtQuick
import QtQuick.Layouts
import Tavrix

// Stands for the home page's left column while the streams start: the members-present card,
// the three buttons and the invitation card.
ColumnLayout {
    id: root

    objectName: "homeLeftPanelShimmer"
    spacing: Theme.spacingM

    GradientCard {
        Layout.fillWidth: true

        Row {
            spacing: Theme.spacingM

            ShimmerCircleWidget {
                diameter: Theme.iconSize
            }
            ShimmerLineWidget {
                width: Theme.sidePanelWidth / 3
                height: Theme.iconSize
            }
        }
        ShimmerLineWidget {
            width: Theme.sidePanelWidth / 5
            height: Theme.displayLarge.pixelSize
        }
        ShimmerLineWidget {
            width: Theme.sidePanelWidth / 2
            height: Theme.displayLarge.pixelSize
        }
    }

    Repeater {
        model: 3

        ShimmerBoxWidget {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.tileHeight
            cornerRadius: Theme.selectableRadius
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: card.implicitHeight + 2 * Theme.spacingM
        Layout.topMargin: Theme.sectionSpacing - Theme.spacingM
        color: Theme.card
        radius: Theme.cardRadius

        Column {
            id: card

            anchors.fill: parent
            anchors.margins: Theme.spacingM
            spacing: Theme.spacingM

            ShimmerLineWidget {
                width: parent.width
                height: Theme.displayMedium.pixelSize
            }
            ShimmerBoxWidget {
                width: parent.width
                boxHeight: Theme.fieldHeight
                cornerRadius: Theme.fieldRadius
            }
            ShimmerBoxWidget {
                anchors.horizontalCenter: parent.horizontalCenter
                boxHeight: Theme.fieldHeight
                boxWidth: Theme.sidePanelWidth / 2.5
                cornerRadius: Theme.selectableRadius
            }
        }
    }
}
