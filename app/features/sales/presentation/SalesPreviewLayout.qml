import QtQuick
import Tavrix

// The list panel and the insight panel of a segment: side by side, top-aligned and left-aligned
// on a wide page, else one under the other.
Item {
    id: root

    property Component listPanel
    property Component insightPanel
    readonly property bool isSideBySide: SalesPageRules.isSideBySide(root.width)
    readonly property real insightWidth: SalesPageRules.insightWidth(root.width)
    readonly property real contentWidth: SalesPageRules.contentWidth(root.width)

    implicitHeight: root.isSideBySide ? Math.max(list.implicitHeight, insights.implicitHeight) : list.implicitHeight + Theme.spacingXl + insights.implicitHeight

    Loader {
        id: list

        x: Theme.spacingXl
        sourceComponent: root.listPanel
        width: root.isSideBySide ? root.contentWidth - Theme.spacingXl - root.insightWidth : root.width - 2 * Theme.spacingXl
    }

    Loader {
        id: insights

        x: root.isSideBySide ? Theme.spacingXl + root.contentWidth - root.insightWidth : Theme.spacingXl
        y: root.isSideBySide ? 0 : list.implicitHeight + Theme.spacingXl
        sourceComponent: root.insightPanel
        width: root.isSideBySide ? root.insightWidth : root.width - 2 * Theme.spacingXl
    }
}
