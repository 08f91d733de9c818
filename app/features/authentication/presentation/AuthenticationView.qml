import QtQuick

// Route "/authentication": the sign-in page (placeholder until the sign-in screen is built).
Rectangle {
    id: root

    objectName: "authenticationView"
    color: "#121212"

    Text {
        anchors.centerIn: parent
        color: "#ffffff"
        font.pixelSize: 28
        //% "Sign in"
        text: qsTrId("sign_in")
    }
}
