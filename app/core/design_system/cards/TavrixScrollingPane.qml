import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrix

// A pane whose body scrolls above a strip that stays at its bottom: a form's actions, and the
// message that answers them, stay in view while the fields above are scrolled and typed in. The
// body's items lie in a column as wide as the pane (Layout.fillWidth to take its width), the
// footer's in a column across the pane's bottom. Its implicit height is that of everything
// together; given less, the body scrolls, with the kit's scroll bar as the sign.
Item {
    id: root

    default property alias body: column.data
    property alias footer: strip.data
    property alias bodySpacing: column.spacing
    property alias footerSpacing: strip.spacing
    // Room above the body's first item, for a floating label.
    property real topInset: 0
    // The body's scrolling area, to bring one of its items into view, and its name for tests.
    readonly property alias scroller: area
    property alias scrollerName: area.objectName

    implicitHeight: root.topInset + column.implicitHeight + strip.implicitHeight
    implicitWidth: Math.max(column.implicitWidth, strip.implicitWidth)

    Flickable {
        id: area

        anchors.bottom: strip.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        // The height it had, to keep what it showed at its bottom in view when the strip grows.
        property real lastHeight: 0

        boundsBehavior: Flickable.StopAtBounds
        clip: true
        contentHeight: column.implicitHeight + root.topInset
        contentWidth: area.width

        // A strip grown by a message takes its room from the top of a body scrolled down, not
        // from the field that was just typed in at its bottom. A body at its top (as it is laid
        // out) keeps its top.
        onHeightChanged: {
            const lost = area.lastHeight - area.height;
            area.lastHeight = area.height;
            if (lost > 0 && area.contentY > area.originY)
                area.contentY = Math.max(area.originY, Math.min(area.contentY + lost, area.originY + area.contentHeight - area.height));
            else
                area.returnToBounds();
        }

        ScrollBar.vertical: TavrixScrollBar {
            id: bar
        }

        // Clear of the scroll bar while it shows, so that it covers no field's edge.
        ColumnLayout {
            id: column

            y: root.topInset
            width: area.width - (bar.visible ? bar.width + Theme.spacingXs : 0)
        }
    }

    ColumnLayout {
        id: strip

        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }
}
