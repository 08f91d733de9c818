import QtQuick
import Tavrix

// The accent gradient, left to right.
Gradient {
    orientation: Gradient.Horizontal

    GradientStop {
        position: 0
        color: Theme.accentStart
    }
    GradientStop {
        position: 1
        color: Theme.accentEnd
    }
}
