import QtQuick
import Tavrix

// Draws a BoxDecoration: a fill or a left-to-right gradient, corner radius and border.
GradientBox {
    id: root

    property boxDecoration decoration

    radius: root.decoration.radius
    fillColor: root.decoration.color
    showsGradient: root.decoration.hasGradient
    gradientStart: root.decoration.gradientStart
    gradientEnd: root.decoration.gradientEnd
    border.width: root.decoration.borderWidth
    border.color: root.decoration.borderColor
}
