import QtQuick
import Tavrix

// Route "/": the splash on the page background while the application loads.
Rectangle {
    id: root

    readonly property LoadApplicationController controller: Controllers.loadApplication

    objectName: "loadApplicationPage"
    color: "#121212"

    Component.onCompleted: root.controller.onPageCreatedEvent()

    Loader {
        anchors.fill: parent
        active: root.controller.state.isLoading
        sourceComponent: SplashAnimationWidget {}
    }
}
