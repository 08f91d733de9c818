import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// Route "/": the splash on the page background while the application loads.
Rectangle {
    id: root

    readonly property LoadApplicationController controller: Controllers.loadApplication

    objectName: "loadApplicationPage"
    color: Theme.page

    Component.onCompleted: root.controller.onPageCreatedEvent()

    // Kept while the next page slides in over this one: no empty frame between the two.
    Loader {
        anchors.fill: parent
        active: root.controller.state.isLoading || root.StackView.status === StackView.Deactivating
        sourceComponent: SplashAnimationWidget {}
    }
}
