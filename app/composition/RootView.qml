import QtQuick
import Tavrix

// What the host shows: the application frame once the start-up has finished, or why it could not.
Rectangle {
    id: root

    // The host puts the view into its window after creating it.
    readonly property QtObject hostWindow: root.Window.window

    color: Theme.page

    Component.onCompleted: AppStartup.attachWindow(root.hostWindow)
    onHostWindowChanged: AppStartup.attachWindow(root.hostWindow)

    Loader {
        anchors.fill: parent
        active: AppStartup.isStarted
        source: "qrc:/Tavrix/MyApp.qml"
    }

    // Made, and read, only for a failure: a text would load the font database, which the first
    // frame of a start that goes well does not need.
    Loader {
        active: AppStartup.failure !== ""
        anchors.centerIn: parent
        source: "qrc:/Tavrix/StartupFailureView.qml"
        width: Math.min(implicitWidth, parent.width - 2 * Theme.pagePadding)
    }
}
