import QtQuick
import Tavrix

// The member list mode: the list panel, beside which the selected member's preview and detail
// panels stand once a member is chosen.
Item {
    id: root

    required property AllMembersController controller

    readonly property real panelHeight: MembersLayout.contentPanelHeight(root.height)
    readonly property SelectedMemberController selectedMember: Controllers.selectedMember
    readonly property SelectedMemberState memberState: root.selectedMember ? root.selectedMember.state : null
    readonly property bool hasSelection: root.memberState !== null && root.memberState.selectedId.length > 0
    readonly property bool showsDetails: root.hasSelection && root.memberState.hasUser && !root.memberState.isLoading && root.memberState.pageIndex >= 0
    // Narrower while a member is selected, so that the member's page fits beside them.
    readonly property real sidePanelWidth: root.hasSelection ? MembersLayout.sidePanelWidth(root.width, Theme.sidePanelWidth, Theme.sectionSpacing) : Theme.sidePanelWidth

    // The list shows its first members.
    function showTop(): void {
        list.showTop();
    }

    Flickable {
        id: panelsView

        // The selected member's page comes into view when it opens (in a window too narrow for
        // all three panels); without it the panels keep within the view.
        function revealDetails(): void {
            const end = Math.max(0, panelsView.contentWidth - panelsView.width);
            panelsView.contentX = root.showsDetails ? end : Math.min(panelsView.contentX, end);
        }

        objectName: "membersPanelsView"
        anchors.fill: parent
        onContentWidthChanged: panelsView.revealDetails()
        clip: true
        contentHeight: panels.height
        contentWidth: panels.width
        flickableDirection: Flickable.HorizontalFlick

        Row {
            id: panels

            spacing: Theme.sectionSpacing

            MembersContentPanel {
                objectName: "membersListPanel"
                width: root.sidePanelWidth
                height: root.panelHeight

                MembersList {
                    id: list

                    anchors.fill: parent
                    controller: root.controller
                    selectedId: root.hasSelection ? root.memberState.selectedId : ""
                    onMemberTapRequested: memberId => root.selectedMember.onSetSelectedIdEvent(memberId)
                }
            }
            MembersContentPanel {
                width: root.sidePanelWidth
                height: root.panelHeight
                visible: root.hasSelection

                PreviewMember {
                    anchors.fill: parent
                    controller: root.selectedMember
                }
            }
            MembersContentPanel {
                width: MembersLayout.detailWidth(root.width, root.sidePanelWidth, Theme.sectionSpacing)
                height: root.panelHeight
                visible: root.showsDetails

                SelectedMemberDetailPanel {
                    anchors.fill: parent
                    controller: root.selectedMember
                }
            }
        }
    }
}
