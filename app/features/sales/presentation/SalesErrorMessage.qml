import QtQuick
import Tavrix

// A centred message of the sales page: `message`, or the one for a gym without sales.
Item {
    id: root

    property string message

    implicitHeight: (root.Window.height > 0 ? root.Window.height : 720) * 0.55

    Text {
        objectName: "salesMessage"
        anchors.centerIn: parent
        color: Theme.text
        font: Theme.displayLarge
        horizontalAlignment: Text.AlignHCenter
        //% "Currently you don't have any sales.\nPlease come back later."
        text: root.message.length > 0 ? root.message : qsTrId("no_sales")
        width: Math.max(0, parent.width - 2 * Theme.spacingXl)
        wrapMode: Text.WordWrap
    }
}
