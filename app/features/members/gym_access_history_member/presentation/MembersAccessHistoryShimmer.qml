pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The access history's placeholder: the month chooser's bar above six rows of visits.
Column {
    id: root

    spacing: Theme.spacingM

    ShimmerBoxWidget {
        width: root.width
        boxHeight: Theme.fieldHeight
    }
    Repeater {
        model: 6

        ShimmerBoxWidget {
            width: root.width
            boxHeight: Theme.listCardHeight
        }
    }
}
