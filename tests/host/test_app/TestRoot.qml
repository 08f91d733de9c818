import QtQuick

Rectangle {
    color: "#1f7a8c"

    Text {
        anchors.centerIn: parent
        color: "#ffffff"
        font.pixelSize: 32
        text: "Test application"
    }
}
