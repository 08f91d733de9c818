import QtQuick
import QtQuick.Controls.Basic

Rectangle {
    id: root

    color: "#121212"

    Text {
        anchors.centerIn: parent
        color: "#ffffff"
        text: "Tavrix Admin"
    }
}
