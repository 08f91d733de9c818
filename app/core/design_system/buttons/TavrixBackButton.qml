import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// Goes back. A caller that handles `backRequested` itself sets `navigatesBack` to false;
// otherwise a tap also closes the enclosing dialog or goes back from the enclosing page.
ToolButton {
    id: root

    property bool navigatesBack: true

    signal backRequested

    function goBack(): void {
        let item = root.parent;
        while (item) {
            // The kit's dialogs put a `closeDialog` function on their content frame.
            if (typeof item.closeDialog === "function") {
                item.closeDialog();
                return;
            }
            if (item.StackView && item.StackView.view && item.StackView.index > 0) {
                // The application's routes go back through the navigator, which keeps its route
                // stack; a page's own inner stack pops by itself.
                if (item.StackView.view.objectName === "rootNavigator")
                    TavrixNavigator.back();
                else
                    item.StackView.view.pop();
                return;
            }
            item = item.parent;
        }
    }

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    //% "Back"
    Accessible.name: qsTrId("back")

    onClicked: {
        root.backRequested();
        if (root.navigatesBack)
            root.goBack();
    }

    background: Item {}

    contentItem: TavrixIcon {
        picture: TavrixIcons.backArrow()
    }
}
