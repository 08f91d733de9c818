import QtQuick
import Tavrix

// The inline failure message that panels show in place of content they could not load.
Item {
    id: root

    implicitWidth: message.implicitWidth + 44
    implicitHeight: message.implicitHeight + 24

    Text {
        id: message

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        anchors.bottomMargin: 24
        text: qsTrId("generic_error_message")
        font: Theme.headlineMedium
        color: Theme.text
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
