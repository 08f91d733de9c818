import QtQuick
import Tavrix

// The preview panel of the selected member: the profile header above the buttons of the detail
// pages, or their placeholder while the member loads.
Item {
    id: root

    required property SelectedMemberController controller

    readonly property SelectedMemberState memberState: root.controller.state

    objectName: "previewMember"

    MemberPreviewShimmer {
        anchors.fill: parent
        visible: root.memberState.isLoading
    }

    Flickable {
        id: scroll

        objectName: "previewMemberScroll"
        anchors.fill: parent
        clip: true
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        visible: !root.memberState.isLoading

        // Another member's preview starts at its top, not where the last one was left.
        Connections {
            function onSelectedIdChanged(): void {
                scroll.contentY = scroll.originY;
            }

            target: root.memberState
        }

        Column {
            id: column

            width: parent.width
            spacing: Theme.sectionSpacing

            ProfileHeader {
                objectName: "memberProfileHeader"
                width: parent.width
                imageAddress: root.memberState.userImagePath
                imageSize: Theme.avatarSizeMedium
                name: root.memberState.userName
                subtitle: root.memberState.userEmail
            }
            MemberButtons {
                width: parent.width
                controller: root.controller
            }
        }
    }
}
