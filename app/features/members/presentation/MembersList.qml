pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// The list panel: its title, the number of members, the search by name and the members found.
Item {
    id: root

    required property AllMembersController controller
    // The id of the selected member, whose row shows selected.
    property string selectedId

    readonly property AllMembersControllerState membersState: root.controller ? root.controller.state : null

    // A member's row was chosen; the selected member's panels answer it.
    signal memberTapRequested(string memberId)

    // The first members in view, as a list never scrolled shows them.
    function showTop(): void {
        rows.positionViewAtBeginning();
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingM

        Text {
            Layout.fillWidth: true
            color: Theme.text
            font: Theme.titleMediumStrong
            //% "Members list"
            text: qsTrId("members_list")
            elide: Text.ElideRight
        }
        Text {
            objectName: "membersCount"
            Layout.fillWidth: true
            color: Theme.muted
            font: Theme.bodyMedium
            //% "%1 Members"
            text: qsTrId("members_count").arg(root.membersState ? root.membersState.membersCount : 0)
            visible: root.controller !== null && !root.controller.isStatisticsBlocked
        }
        MembersSearchField {
            Layout.fillWidth: true
            controller: root.controller
        }
        Item {
            Layout.fillHeight: true
            Layout.fillWidth: true

            ListView {
                id: rows

                objectName: "memberRows"
                anchors.fill: parent
                clip: true
                spacing: Theme.spacingL
                model: root.membersState ? root.membersState.filteredMembers : null
                boundsBehavior: Flickable.StopAtBounds

                // A new search shows its results from the first: rows taken out above the place
                // scrolled to would leave the first matches hidden above it.
                Connections {
                    function onSearchTextChanged(): void {
                        rows.positionViewAtBeginning();
                    }

                    target: root.membersState
                }

                delegate: TavrixInfoSelectableButton {
                    id: row

                    required property string memberId
                    required property string name
                    required property string email

                    width: rows.width
                    selected: row.memberId === root.selectedId
                    title: row.name
                    subtitle: row.email
                    onTapRequested: root.memberTapRequested(row.memberId)
                }
            }
            Text {
                objectName: "noMembers"
                anchors.centerIn: parent
                color: Theme.muted
                font: Theme.bodyLarge
                //% "Cannot find members"
                text: qsTrId("cannot_find_members")
                visible: rows.count === 0
            }
        }
    }
}
