import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrix

// The profile's sections: details and settings on the left, preferences and gyms on the right.
// The columns share the width, each 300 to 600 wide; when the window is too narrow even for that
// they scroll sideways together (the scroll bar, a drag or Shift and the wheel), and each
// scrolls down on its own.
Flickable {
    id: root

    required property ProfileController controller
    // The page's own layout: two columns of cards, 300 to 600 wide, after a wider leading space.
    readonly property real leadingSpace: 64
    readonly property real columnMaximumWidth: 600
    readonly property real cardMinimumWidth: 300
    readonly property real columnWidth: Math.max(root.cardMinimumWidth, Math.min(root.columnMaximumWidth, (root.width - root.leadingSpace - 2 * Theme.sectionSpacing) / 2))
    readonly property real sectionMinimumHeight: 300
    readonly property real columnHeight: Math.max(root.height - Theme.sectionSpacing, 0)
    // The taller cards take 48 % of the height.
    readonly property real sectionHeight: Math.max(root.height * 0.48, root.sectionMinimumHeight)

    boundsBehavior: Flickable.StopAtBounds
    clip: true
    contentHeight: root.height
    contentWidth: root.leadingSpace + 2 * (root.columnWidth + Theme.sectionSpacing)
    flickableDirection: Flickable.HorizontalFlick
    ScrollBar.horizontal: TavrixScrollBar {}

    Flickable {
        id: leftColumn

        boundsBehavior: Flickable.StopAtBounds
        clip: true
        contentHeight: left.implicitHeight
        flickableDirection: Flickable.VerticalFlick
        height: root.columnHeight
        width: root.columnWidth
        x: root.leadingSpace

        // In the space between the columns: the cards below the window's edge are there.
        ScrollBar.vertical: TavrixScrollBar {
            parent: leftColumn.parent
            height: leftColumn.height
            x: leftColumn.x + leftColumn.width + (Theme.sectionSpacing - width) / 2
            y: leftColumn.y
        }

        ColumnLayout {
            id: left

            spacing: Theme.sectionSpacing
            width: leftColumn.width

            ProfileDetailsSection {
                Layout.fillWidth: true
                Layout.maximumWidth: root.columnMaximumWidth
                Layout.minimumWidth: root.cardMinimumWidth
                Layout.preferredHeight: root.sectionHeight
                controller: root.controller
            }

            ProfileSettingsSection {
                Layout.fillWidth: true
                Layout.maximumWidth: root.columnMaximumWidth
                Layout.minimumWidth: root.cardMinimumWidth
                controller: root.controller
            }
        }
    }

    Flickable {
        id: rightColumn

        boundsBehavior: Flickable.StopAtBounds
        clip: true
        contentHeight: right.implicitHeight
        flickableDirection: Flickable.VerticalFlick
        height: root.columnHeight
        width: root.columnWidth
        x: leftColumn.x + leftColumn.width + Theme.sectionSpacing

        ScrollBar.vertical: TavrixScrollBar {
            parent: rightColumn.parent
            height: rightColumn.height
            x: rightColumn.x + rightColumn.width + (Theme.sectionSpacing - width) / 2
            y: rightColumn.y
        }

        ColumnLayout {
            id: right

            spacing: Theme.sectionSpacing
            width: rightColumn.width

            ProfilePreferencesSection {
                Layout.fillWidth: true
                Layout.maximumWidth: root.columnMaximumWidth
                Layout.minimumWidth: root.cardMinimumWidth
                controller: root.controller
            }

            // As tall as its gyms, up to the section height; more gyms scroll inside it.
            ProfileGymSection {
                id: gyms

                Layout.fillWidth: true
                Layout.maximumWidth: root.columnMaximumWidth
                Layout.minimumWidth: root.cardMinimumWidth
                Layout.preferredHeight: Math.min(root.sectionHeight, gyms.implicitHeight)
                controller: root.controller
            }
        }
    }

    // Above the cards, so that Shift and the wheel scroll sideways whatever lies under the
    // pointer; the plain wheel passes on to the columns and to the cards' own lists.
    Item {
        objectName: "profileSidewaysWheel"
        width: root.contentWidth
        height: root.contentHeight
        z: 1

        WheelHandler {
            acceptedModifiers: Qt.ShiftModifier
            target: null
            onWheel: event => {
                const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x;
                const widest = Math.max(root.contentWidth - root.width, 0);
                root.contentX = Math.max(0, Math.min(widest, root.contentX - delta));
            }
        }
    }
}
