import QtQuick
import Tavrix

// Route "/": the splash on the page background while the application loads.
Rectangle {
    id: root

    objectName: "loadApplicationPage"
    color: "#121212"

    Component.onCompleted: LoadApplicationController.onPageCreatedEvent()

    Loader {
        anchors.fill: parent
        active: LoadApplicationController.state.isLoading
        sourceComponent: SplashAnimationWidget {}
    }
}
