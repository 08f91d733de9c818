import QtQuick
import Tavrix

// A placeholder shape over which a lighter band sweeps from left to right every 1.5 seconds
// while `animated`; still, it is the plain shape (a placeholder for something that is not
// coming draws no frames).
Rectangle {
    id: root

    property bool circle: false
    property real cornerRadius: 0
    property bool animated: true
    // Where the band stands, from -1 (left of the shape) to 1 (right of it).
    property real sweep

    implicitWidth: 64
    implicitHeight: 64
    radius: root.circle ? Math.min(width, height) / 2 : root.cornerRadius
    color: Theme.shimmerFill

    gradient: root.animated ? band : null

    Gradient {
        id: band

        orientation: Gradient.Horizontal

        GradientStop {
            position: 0
            color: Theme.shimmerBase
        }
        GradientStop {
            position: Math.max(0, Math.min(1, 0.35 + root.sweep))
            color: Theme.shimmerBase
        }
        GradientStop {
            position: Math.max(0, Math.min(1, 0.5 + root.sweep))
            color: Theme.shimmerHighlight
        }
        GradientStop {
            position: Math.max(0, Math.min(1, 0.65 + root.sweep))
            color: Theme.shimmerBase
        }
        GradientStop {
            position: 1
            color: Theme.shimmerBase
        }
    }

    NumberAnimation on sweep {
        from: -0.65
        to: 0.65
        duration: Theme.shimmerPeriodMs
        loops: Animation.Infinite
        running: root.visible && root.animated
    }
}
