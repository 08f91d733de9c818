import QtQuick
import QtQuick.Layouts
import Tavrix

// The profile's sections: details and settings on the left, preferences and gyms on the right.
// The two columns scroll sideways together when the window is too narrow, and each scrolls down
// on its own.
Flickable {
    id: root

    required property ProfileController controller
    readonly property real columnHeight: Math.max(root.height - 20, 0)
    readonly property real sectionHeight: Math.max(root.height * 0.48, 300)
    readonly property real columnWidth: 600

    boundsBehavior: Flickable.StopAtBounds
    clip: true
    contentHeight: root.height
    contentWidth: 64 + root.columnWidth + 20 + root.columnWidth + 20
    flickableDirection: Flickable.HorizontalFlick

    Flickable {
        id: leftColumn

        boundsBehavior: Flickable.StopAtBounds
        clip: true
        contentHeight: left.implicitHeight
        flickableDirection: Flickable.VerticalFlick
        height: root.columnHeight
        width: root.columnWidth
        x: 64

        ColumnLayout {
            id: left

            spacing: 20
            width: leftColumn.width

            ProfileDetailsSection {
                Layout.fillWidth: true
                Layout.maximumWidth: 600
                Layout.minimumWidth: 300
                Layout.preferredHeight: root.sectionHeight
                controller: root.controller
            }

            ProfileSettingsSection {
                Layout.fillWidth: true
                Layout.maximumWidth: 600
                Layout.minimumWidth: 300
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
        x: leftColumn.x + leftColumn.width + 20

        ColumnLayout {
            id: right

            spacing: 20
            width: rightColumn.width

            ProfilePreferencesSection {
                Layout.fillWidth: true
                Layout.maximumWidth: 600
                Layout.minimumWidth: 300
                controller: root.controller
            }

            // Shorter while there is no other gym to choose.
            ProfileGymSection {
                Layout.fillWidth: true
                Layout.maximumWidth: 600
                Layout.minimumWidth: 300
                Layout.preferredHeight: root.controller.state.otherGymCount < 2 ? root.sectionHeight * 0.7 : root.sectionHeight
                controller: root.controller
            }
        }
    }
}
