import QtQuick
import Tavrix

// The member list mode: the list panel, beside which the selected member's preview and detail
// panels stand once a member is chosen.
Item {
    id: root

    required property AllMembersController controller

    readonly property real panelHeight: MembersLayout.contentPanelHeight(root.height)

    Flickable {
        anchors.fill: parent
        clip: true
        contentHeight: panels.height
        contentWidth: panels.width
        flickableDirection: Flickable.HorizontalFlick

        Row {
            id: panels

            spacing: MembersLayout.panelGap

            MembersContentPanel {
                width: MembersLayout.listPanelWidth
                height: root.panelHeight

                MembersList {
                    anchors.fill: parent
                    controller: root.controller
                }
            }
        }
    }
}
