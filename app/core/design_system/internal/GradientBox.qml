import QtQuick
import Tavrix

// A rectangle that shows a left-to-right gradient (the accent gradient unless told otherwise)
// while `showsGradient`, and `fillColor` otherwise. Set `fillColor`, never `color`.
//
// In Qt 6.4 a Rectangle whose `color` is fully transparent and that has no border paints nothing,
// its gradient included; so `color` stays opaque while the gradient shows (the gradient covers it)
// and the flat fill is drawn as a gradient of one colour.
Rectangle {
    id: root

    property bool showsGradient: true
    property color gradientStart: Theme.accentStart
    property color gradientEnd: Theme.accentEnd
    property color fillColor: "transparent"

    color: root.showsGradient ? Theme.page : root.fillColor
    gradient: Gradient {
        orientation: Gradient.Horizontal

        GradientStop {
            position: 0
            color: root.showsGradient ? root.gradientStart : root.fillColor
        }
        GradientStop {
            position: 1
            color: root.showsGradient ? root.gradientEnd : root.fillColor
        }
    }
}
