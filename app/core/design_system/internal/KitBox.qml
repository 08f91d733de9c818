import QtQuick
import Tavrix

// Draws a BoxDecoration: a fill or a left-to-right gradient, corner radius and border.
Rectangle {
    id: root

    property boxDecoration decoration

    radius: root.decoration.radius
    color: root.decoration.hasGradient ? "transparent" : root.decoration.color
    border.width: root.decoration.borderWidth
    border.color: root.decoration.borderColor
    gradient: root.decoration.hasGradient ? boxGradient : null

    Gradient {
        id: boxGradient

        orientation: Gradient.Horizontal

        GradientStop {
            position: 0
            color: root.decoration.gradientStart
        }
        GradientStop {
            position: 1
            color: root.decoration.gradientEnd
        }
    }
}
