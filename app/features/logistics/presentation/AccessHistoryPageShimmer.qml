import QtQuick
import Tavrix

// Stands for the access history by day while the home streams start.
Column {
    id: root

    objectName: "accessHistoryPageShimmer"
    clip: true
    spacing: Theme.spacingM

    ShimmerBoxWidget {
        boxHeight: Theme.fieldHeight
        boxWidth: root.width
        cornerRadius: Theme.cardRadius
    }
    AccessHistoryMembersListShimmer {
        width: root.width
    }
}
