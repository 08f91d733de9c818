import QtQuick
import Tavrix

// The quick summary beside (or below) the statistics panel: the register's counts.
Rectangle {
    id: root

    required property AllMembersControllerState membersState

    readonly property int expiring: root.membersState.expiringMembers.count
    readonly property int birthdays: root.membersState.birthdayMembers.count

    implicitHeight: tiles.implicitHeight + 2 * Theme.cardPadding
    color: Theme.card
    radius: Theme.cardRadius

    Flickable {
        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        clip: true
        contentHeight: tiles.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: tiles

            width: parent.width
            spacing: Theme.spacingL

            Text {
                color: Theme.text
                font: Theme.titleMediumStrong
                //% "Quick Summary"
                text: qsTrId("quick_summary")
            }
            MemberStatisticsSummaryTile {
                objectName: "summaryMembers"
                width: tiles.width
                //% "Number of members"
                label: qsTrId("number_of_members")
                count: root.membersState.membersCount
            }
            MemberStatisticsSummaryTile {
                objectName: "summaryActive"
                width: tiles.width
                //% "Active members"
                label: qsTrId("active_members")
                count: root.membersState.activeMembersCount
                color: Theme.softAccentStart
                border.color: Theme.softAccentBorder
                countColor: Theme.accentText
            }
            MemberStatisticsSummaryTile {
                objectName: "summaryInactive"
                width: tiles.width
                //% "Inactive members"
                label: qsTrId("inactive_members")
                count: root.membersState.expiredMembers.count
                color: Theme.dangerFill
                border.color: Theme.dangerText
                countColor: Theme.dangerText
            }
            MemberStatisticsSummaryTile {
                objectName: "summaryExpiring"
                width: tiles.width
                //% "Expiring subscriptions"
                label: qsTrId("expiring_subscriptions")
                count: root.expiring
                visible: root.expiring > 0
            }
            MemberStatisticsSummaryTile {
                objectName: "summaryBirthdays"
                width: tiles.width
                //% "Upcoming birthdays"
                label: qsTrId("upcoming_birthdays")
                count: root.birthdays
                visible: root.birthdays > 0
            }
        }
    }
}
