import QtQuick
import Tavrix

// Stands for the access history's search and list while a day is read.
Column {
    id: root

    objectName: "accessHistoryMembersListShimmer"
    clip: true
    spacing: Theme.spacingM

    ShimmerBoxWidget {
        boxHeight: Theme.fieldHeight
        boxWidth: root.width
        cornerRadius: Theme.fieldRadius
    }
    LogisticsCardsListShimmer {
        width: root.width
    }
}
