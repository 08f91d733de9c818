import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The kit's scroll bar: a thin handle in the muted colour, shown while its Flickable's content
// does not fit. Attach it with `ScrollBar.vertical: TavrixScrollBar {}` (or `.horizontal`).
ScrollBar {
    id: root

    policy: root.size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff

    contentItem: Rectangle {
        color: Theme.muted
        implicitWidth: Theme.spacingXs + Theme.spacingXxs
        implicitHeight: Theme.spacingXs + Theme.spacingXxs
        opacity: root.pressed ? 1 : 0.7
        radius: width / 2
    }
}
