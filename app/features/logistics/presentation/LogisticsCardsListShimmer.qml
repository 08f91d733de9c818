pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// Six check-in cards to come, one under the other.
Column {
    id: root

    clip: true
    spacing: Theme.spacingM

    Repeater {
        model: 6

        ShimmerBoxWidget {
            boxHeight: Theme.listCardHeight
            boxWidth: root.width
            cornerRadius: Theme.selectableRadius
        }
    }
}
