import QtQuick
import Tavrix

// Stands for today's check-ins while the home streams start: the header's two lines and the
// cards.
Column {
    id: root

    objectName: "logisticsPageShimmer"
    clip: true
    padding: Theme.sectionSpacing
    spacing: Theme.spacingM

    ShimmerLineWidget {
        width: (root.width - 2 * root.padding) / 2
        height: Theme.headlineMedium.pixelSize
    }
    ShimmerLineWidget {
        width: (root.width - 2 * root.padding) / 4
        height: Theme.headlineMedium.pixelSize
    }
    LogisticsCardsListShimmer {
        width: root.width - 2 * root.padding
    }
}
