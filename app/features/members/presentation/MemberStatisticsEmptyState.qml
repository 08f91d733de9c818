import QtQuick
import Tavrix

// The centred text of a statistics tab that has nothing to show.
Item {
    id: root

    property string text

    Text {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width)
        color: Theme.muted
        font: Theme.bodyLarge
        horizontalAlignment: Text.AlignHCenter
        text: root.text
        wrapMode: Text.WordWrap
    }
}
