pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The preview panel's placeholder: the profile header and five buttons, the last with a second
// line.
Column {
    id: root

    spacing: MembersLayout.itemGap

    Row {
        spacing: MembersLayout.rowGap

        ShimmerCircleWidget {
            diameter: MembersLayout.buttonHeight
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: MembersLayout.itemGap

            ShimmerLineWidget {
                width: MembersLayout.tabButtonWidth
                height: MembersLayout.legendDotSize
            }
            ShimmerLineWidget {
                width: MembersLayout.tabButtonWidth * 0.7
                height: MembersLayout.legendDotSize
            }
        }
    }
    Repeater {
        model: 5

        ShimmerBoxWidget {
            required property int index

            width: root.width
            boxHeight: index === 4 ? MembersLayout.buttonHeight * 1.5 : MembersLayout.buttonHeight
        }
    }
}
