pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The preview panel's placeholder: the profile header and five buttons, the last with a second
// line.
Column {
    id: root

    spacing: Theme.spacingM

    Row {
        spacing: Theme.spacingL

        ShimmerCircleWidget {
            diameter: Theme.buttonHeight
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacingM

            ShimmerLineWidget {
                width: Theme.buttonWidth
                height: MembersLayout.legendDotSize
            }
            ShimmerLineWidget {
                width: Theme.buttonWidth * 0.7
                height: MembersLayout.legendDotSize
            }
        }
    }
    Repeater {
        model: 5

        ShimmerBoxWidget {
            required property int index

            width: root.width
            boxHeight: index === 4 ? Theme.buttonHeight * 1.5 : Theme.buttonHeight
        }
    }
}
