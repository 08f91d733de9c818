import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tavrix

// A button that opens a floating menu of entries next to itself: downward unless the button lies
// in the window's bottom quarter, rightward unless it lies in the right quarter.
AbstractButton {
    id: root

    // MenuOptionItem objects.
    property var entries: []
    property string iconFile: "kit_dots_vertical.svg"
    property real iconSize: 25
    property real buttonSize: 42

    readonly property bool isOpen: optionsMenu.opened
    // The floating menu (an OptionsMenu), for tests and for callers that style it.
    readonly property alias menu: optionsMenu
    // Where the button lies in the window: each axis -1, 0 or 1.
    property point screenRegion: Qt.point(0, 0)

    function computeScreenRegion(): void {
        if (!root.Window.window)
            return;
        const centre = root.mapToItem(null, root.width / 2, root.height / 2);
        root.screenRegion = KitRules.screenRegion(centre, Qt.size(root.Window.width, root.Window.height));
    }
    function updateOptionBox(): void {
        if (!optionsMenu.opened && !optionsMenu.visible)
            return;
        root.computeScreenRegion();
        const topLeft = root.mapToItem(null, 0, 0);
        const position = KitRules.menuPosition(Qt.rect(topLeft.x, topLeft.y, root.width, root.height), Qt.size(optionsMenu.width, optionsMenu.height), root.screenRegion);
        optionsMenu.x = position.x;
        optionsMenu.y = position.y;
    }
    function openOptionBox(): void {
        if (optionsMenu.visible || root.entries.length === 0)
            return;
        root.computeScreenRegion();
        optionsMenu.open();
        root.updateOptionBox();
    }
    function closeOptionBox(): void {
        if (optionsMenu.visible)
            optionsMenu.close();
    }

    implicitWidth: root.buttonSize
    implicitHeight: root.buttonSize
    hoverEnabled: true
    //% "Options"
    Accessible.name: qsTrId("options")

    onClicked: root.openOptionBox()

    background: Item {}

    contentItem: Item {
        KitIcon {
            anchors.centerIn: parent
            file: root.iconFile
            color: Theme.text
            size: root.iconSize
        }
    }

    // While the menu is open, every frame the window draws places it again: whatever moved the
    // button on screen (a change of layout above it, a resized window) also made that frame. An
    // unchanged placement changes nothing, so it asks for no further frame.
    Connections {
        target: root.Window.window
        enabled: optionsMenu.visible
        function onAfterAnimating(): void {
            root.updateOptionBox();
        }
    }

    OptionsMenu {
        id: optionsMenu

        parent: T.Overlay.overlay
        entries: root.entries
        onImplicitWidthChanged: root.updateOptionBox()
        onImplicitHeightChanged: root.updateOptionBox()
        onEntryChosen: root.closeOptionBox()
    }
}
