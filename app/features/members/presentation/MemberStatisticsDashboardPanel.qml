pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// The tabbed statistics panel: the chart of subscription types and the lists of expiring
// subscriptions, upcoming birthdays and inactive members; the inactive tab offers the bulk
// e-mail while the gym may send one.
Rectangle {
    id: root

    required property AllMembersController controller

    readonly property AllMembersControllerState membersState: root.controller.state
    readonly property int tab: root.membersState.statisticsTabIndex
    readonly property list<string> tabLabels: [
        //% "Statistics"
        qsTrId("statistics"),
        //% "Expiring subscriptions"
        qsTrId("expiring_subscriptions"),
        //% "Upcoming birthdays"
        qsTrId("upcoming_birthdays"),
        //% "Inactive members"
        qsTrId("inactive_members")
    ]

    // The person scrolls the shown tab's chart or list.
    signal bodyScrolled

    color: Theme.card
    radius: Theme.cardRadius

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: 0

        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacingM

            Repeater {
                model: root.tabLabels

                TavrixFilterButton {
                    id: tabButton

                    required property int index
                    required property string modelData

                    objectName: "statisticsTab" + tabButton.index
                    label: tabButton.modelData
                    selected: root.tab === tabButton.index
                    onTapRequested: root.controller.onSelectStatisticsTabEvent(tabButton.index)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: MembersLayout.titleGap
            spacing: Theme.spacingL

            Text {
                objectName: "statisticsTabTitle"
                Layout.fillWidth: true
                color: Theme.text
                font: Theme.titleMediumStrong
                text: root.tabLabels[root.tab] ?? ""
                elide: Text.ElideRight
            }
            MemberStatisticsSendEmailButton {
                Layout.preferredWidth: MembersLayout.sendEmailButtonWidth
                Layout.preferredHeight: Theme.buttonHeight
                visible: root.tab === AllMembersControllerState.Inactive && root.controller.canSendBulkEmailToInactiveMembers
            }
        }

        // Every tab's body is made with the panel; the tab shows one of them.
        StackLayout {
            objectName: "statisticsTabBody"
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.topMargin: Theme.sectionSpacing
            currentIndex: root.tab

            MemberStatisticsPreview {
                controller: root.controller
                onScrolled: root.bodyScrolled()
            }
            MemberStatisticsMemberList {
                model: root.membersState.expiringMembers
                avatarFromEmail: true
                dateRole: MemberStatisticsMemberList.NextPayment
                withYear: false
                //% "There are no expiring subscriptions to display right now."
                emptyText: qsTrId("no_expiring_subscriptions")
                onScrolled: root.bodyScrolled()
            }
            MemberStatisticsMemberList {
                model: root.membersState.birthdayMembers
                dateRole: MemberStatisticsMemberList.DateOfBirth
                withYear: false
                //% "There are no upcoming birthdays to display right now."
                emptyText: qsTrId("no_upcoming_birthdays")
                onScrolled: root.bodyScrolled()
            }
            MemberStatisticsMemberList {
                model: root.membersState.expiredMembers
                dateRole: MemberStatisticsMemberList.NextPayment
                withYear: true
                avatarColor: Theme.dangerFill
                dateColor: Theme.dangerText
                //% "There are no inactive members to display right now."
                emptyText: qsTrId("no_inactive_members")
                onScrolled: root.bodyScrolled()
            }
        }
    }
}
