import QtQuick
import Tavrix

// What the host shows: the application frame once the start-up has finished, or why it could not.
Rectangle {
    id: root

    // The host puts the view into its window after creating it.
    readonly property QtObject hostWindow: root.Window.window

    color: "#121212"

    Component.onCompleted: AppStartup.attachWindow(root.hostWindow)
    onHostWindowChanged: AppStartup.attachWindow(root.hostWindow)

    Loader {
        anchors.fill: parent
        active: AppStartup.isStarted
        source: "qrc:/Tavrix/MyApp.qml"
    }

    Text {
        anchors.centerIn: parent
        color: "#ffffff"
        text: AppStartup.failure
        textFormat: Text.PlainText
        visible: AppStartup.failure !== ""
        width: Math.min(implicitWidth, parent.width - 48)
        wrapMode: Text.Wrap
    }
}
