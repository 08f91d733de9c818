import QtQuick
import Tavrix

// A card that is tapped as a whole: its children are its content, drawn over the card. A click
// asks for the tap, and so do Enter, Return and Space while the card has the keyboard focus (Tab
// reaches it; a click leaves the focus where it was, in a search field for instance). As on every
// kit button, the second click of a double-click asks for nothing, unless the card counts every
// click (`countsEveryClick`). An untappable card
// (`acceptsTaps` false) shows no hover and is left out of the Tab order.
KitButton {
    id: root

    // What a screen reader says for the card: its title, a name.
    property string accessibleName
    property bool isSelected: false
    property color fill: Theme.card
    property color hoverFill: Theme.hoverTint
    property color selectedFill: Theme.raised
    property bool hasBorder: true
    property real cornerRadius: Theme.cardRadius

    readonly property bool showsHover: root.hovered && root.acceptsTaps && !root.isSelected

    focusPolicy: root.acceptsTaps ? Qt.TabFocus : Qt.NoFocus
    hoverEnabled: true
    tapsOnEnter: true
    Accessible.name: root.accessibleName
    Accessible.role: Accessible.Button
    Accessible.selected: root.isSelected

    background: Rectangle {
        border.color: root.isSelected ? Theme.accentStart : Theme.thinBorder
        border.width: root.isSelected ? Theme.borderWidth : (root.hasBorder ? 1 : 0)
        color: root.isSelected ? root.selectedFill : (root.showsHover ? root.hoverFill : root.fill)
        radius: root.cornerRadius
    }

    HoverHandler {
        cursorShape: root.acceptsTaps ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    // Over the content, so that a card that draws its own background keeps it.
    Rectangle {
        anchors.fill: parent
        border.color: Theme.focusBorder
        border.width: Theme.borderWidth
        color: "transparent"
        radius: root.cornerRadius
        visible: root.visualFocus
        z: 1
    }
}
