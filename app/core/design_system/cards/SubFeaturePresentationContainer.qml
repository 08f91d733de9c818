import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The framed panel that hosts a sub-feature: the loading view while loading, else the content
// filling the panel.
Item {
    id: root

    property real spaceAbove: 0
    property real spaceLeft: 0
    property real spaceRight: 0
    property real spaceBelow: 0
    property Component content: null
    property bool loading: false
    // Negative: the window's height less 140.
    property real panelHeight: -1
    property real panelWidth: -1
    property Component loadingView: null

    readonly property real windowHeight: root.Window.window ? root.Window.window.height : 720

    implicitWidth: (root.panelWidth >= 0 ? root.panelWidth : 400) + root.spaceLeft + root.spaceRight
    implicitHeight: (root.panelHeight >= 0 ? root.panelHeight : root.windowHeight - 140) + root.spaceAbove + root.spaceBelow

    Rectangle {
        id: panel

        x: root.spaceLeft
        y: root.spaceAbove
        width: root.panelWidth >= 0 ? root.panelWidth : root.width - root.spaceLeft - root.spaceRight
        height: root.panelHeight >= 0 ? root.panelHeight : root.windowHeight - 140
        radius: 12
        color: Theme.card

        // A loading view of the caller's fills the panel; the default spinner stands centred.
        Loader {
            anchors.centerIn: root.loadingView !== null ? undefined : parent
            anchors.fill: root.loadingView !== null ? parent : undefined
            active: root.loading
            sourceComponent: root.loadingView !== null ? root.loadingView : spinner
        }
        // The content fills the panel: the panel's height is always set, and a fixed width to
        // height ratio would squeeze a list into a strip.
        Loader {
            anchors.fill: parent
            sourceComponent: root.content
            active: !root.loading && root.content !== null
            visible: !root.loading
        }
    }

    Component {
        id: spinner

        KitSpinner {
            width: 36
            height: 36
            strokeWidth: 4
            color: Theme.text
        }
    }
}
