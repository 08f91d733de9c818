import QtQuick
import Tavrix

// A scrolling grid of equal cards in as many columns as fit (`KitRules.cardGridColumns`), a
// spacing step apart both ways, the last column flush with the right edge; `emptyText` centred
// while it has no card. Delegates take `cardWidth` and `cardHeight`.
Item {
    id: root

    property real cardHeight: 134
    property string emptyText
    property alias model: view.model
    property alias delegate: view.delegate
    property alias interactive: view.interactive
    property alias count: view.count
    property alias contentHeight: view.contentHeight
    readonly property int columns: KitRules.cardGridColumns(root.width)
    readonly property real cardWidth: view.cellWidth - Theme.spacingL

    implicitHeight: view.contentHeight

    GridView {
        id: view

        // One gap wider than the grid, so that the cells, each a card and the gap after it,
        // fill the row and the last card ends at the grid's edge.
        width: root.width + Theme.spacingL
        height: root.height
        boundsBehavior: Flickable.StopAtBounds
        cellHeight: root.cardHeight + Theme.spacingL
        cellWidth: view.width / root.columns
        clip: true
    }

    Text {
        objectName: root.objectName + "EmptyText"
        anchors.centerIn: parent
        color: Theme.muted
        font: Theme.bodyLarge
        horizontalAlignment: Text.AlignHCenter
        text: root.emptyText
        textFormat: Text.PlainText
        visible: root.count === 0
        width: Math.min(implicitWidth, root.width - 2 * Theme.spacingL)
        wrapMode: Text.WordWrap
    }
}
