import QtQuick
import QtQuick.Templates as T
import Tavrix

// Route "/": the splash on the page background while the application loads.
Rectangle {
    id: root

    readonly property LoadApplicationController controller: Controllers.loadApplication
    // The stack's own attached status: the templates the stack is made of are loaded already,
    // where the controls' style would be read and registered before this page's first frame.
    readonly property int stackStatus: T.StackView.status

    objectName: "loadApplicationPage"
    color: Theme.page

    Component.onCompleted: root.controller.onPageCreatedEvent()

    // Kept while the next page slides in over this one: no empty frame between the two.
    Loader {
        anchors.fill: parent
        active: root.controller.state.isLoading || root.stackStatus === T.StackView.Deactivating
        sourceComponent: SplashAnimationWidget {}
    }
}
