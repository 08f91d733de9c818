import QtQuick
import Tavrix

// A thin line between the parts of a card or a panel: across its width, or with `vertical` down
// its height. The caller gives the length (a width, a height or a layout's fill).
Rectangle {
    id: root

    property bool vertical: false

    color: Theme.thinBorder
    implicitHeight: root.vertical ? 0 : 1
    implicitWidth: root.vertical ? 1 : 0
}
