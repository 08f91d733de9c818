import QtQuick
import Tavrix

// A card whose background runs from the card's dark to the accent's teal, left to right. The
// caller's items stand in a column inside its padding.
GradientBox {
    id: root

    default property alias content: column.data
    property real padding: Theme.spacingM
    property real spacing: Theme.spacingM

    implicitWidth: column.implicitWidth + 2 * root.padding
    implicitHeight: column.implicitHeight + 2 * root.padding
    radius: Theme.cardRadius
    gradientStart: Theme.card
    gradientEnd: Theme.softAccentEnd

    Column {
        id: column

        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: root.spacing
    }
}
