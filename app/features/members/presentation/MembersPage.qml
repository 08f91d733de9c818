import QtQuick
import QtQuick.Layouts
import Tavrix

// Page 1 of the dashboard: the member register of the current gym, as its list or its
// statistics, below the buttons that switch between them and reload it.
Rectangle {
    id: root

    readonly property AllMembersController controller: Controllers.allMembers
    readonly property AllMembersControllerState membersState: root.controller ? root.controller.state : null
    readonly property bool isLoading: root.membersState !== null && root.membersState.isLoading
    readonly property int pageIndex: root.membersState ? root.membersState.pageIndex : 0

    objectName: "MembersPage"
    color: Theme.page

    // Each showing starts as a new register would: the list at its top, no search, no selection,
    // the members read again.
    DashboardPageShowing {
        isShown: Controllers.dashboard !== null && Controllers.dashboard.state.pageIndex === DashboardController.Members
        onShown: {
            content.showTop();
            if (root.controller)
                root.controller.onPageShownEvent();
            if (Controllers.selectedMember)
                Controllers.selectedMember.onPageShownEvent();
        }
        onHidden: {
            if (root.controller)
                root.controller.onPageHiddenEvent();
        }
    }

    MembersPageShimmer {
        objectName: "membersShimmer"
        anchors.fill: parent
        anchors.margins: Theme.spacingXxl
        visible: root.isLoading
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingXxl
        spacing: Theme.sectionSpacing
        visible: !root.isLoading && root.controller !== null

        RowLayout {
            spacing: Theme.spacingL

            TavrixPrimaryButton {
                objectName: "membersListButton"
                Layout.preferredWidth: Theme.buttonWidth
                Layout.preferredHeight: Theme.buttonHeight
                kind: root.pageIndex === 0 ? PrimaryButtonType.Focus : PrimaryButtonType.Unfocus
                //% "Members list"
                label: qsTrId("members_list")
                onTapRequested: root.controller.onSwitchMemberPagesEvent(0)
            }
            TavrixPrimaryButton {
                objectName: "statisticsButton"
                Layout.preferredWidth: Theme.buttonWidth
                Layout.preferredHeight: Theme.buttonHeight
                kind: root.pageIndex === 1 ? PrimaryButtonType.Focus : PrimaryButtonType.Unfocus
                //% "Statistics"
                label: qsTrId("statistics")
                visible: root.controller !== null && !root.controller.isStatisticsBlocked && root.membersState.membersCount > 0
                onTapRequested: root.controller.onSwitchMemberPagesEvent(1)
            }
            TavrixPrimaryButton {
                objectName: "refreshButton"
                Layout.preferredWidth: Theme.buttonWidth
                Layout.preferredHeight: Theme.buttonHeight
                kind: PrimaryButtonType.Unfocus
                iconFile: "refresh.svg"
                //% "Refresh"
                label: qsTrId("refresh")
                onTapRequested: root.controller.onGetMembersEvent(true)
            }
        }

        MembersContent {
            id: content

            Layout.fillHeight: true
            Layout.fillWidth: true
            controller: root.controller
            visible: root.pageIndex === 0
        }

        // Made anew at each switch to the statistics, which recomputes them against the clock.
        // By its file: Qt 6.4's Loader cannot make a component bound to this file.
        Loader {
            objectName: "statisticsLoader"
            Layout.fillHeight: true
            Layout.fillWidth: true
            active: root.pageIndex === 1 && root.controller !== null
            visible: active
            source: "qrc:/Tavrix/MemberStatisticsContent.qml"
        }
    }
}
