import QtQuick
import Tavrix

// The count cards above the statistics: upcoming birthdays and expiring subscriptions while
// there are any, active and inactive members always.
Item {
    id: root

    required property AllMembersControllerState membersState

    readonly property int birthdays: root.membersState.birthdayMembers.count
    readonly property int expiring: root.membersState.expiringMembers.count
    readonly property int cardCount: 2 + (root.birthdays > 0 ? 1 : 0) + (root.expiring > 0 ? 1 : 0)
    readonly property real cardWidth: MembersLayout.cardWidth(root.width, root.cardCount, Theme.spacingL)

    implicitHeight: cards.implicitHeight

    Component {
        id: giftIcon

        TavrixIcon {
            picture: TavrixIcons.gift()
        }
    }
    Component {
        id: warningIcon

        TavrixIcon {
            picture: TavrixIcons.warningIcon(24, 24)
        }
    }
    Component {
        id: peopleIcon

        TavrixIcon {
            picture: TavrixIcons.people()
        }
    }
    Component {
        id: deniedIcon

        TavrixIcon {
            picture: TavrixIcons.denied()
        }
    }

    Row {
        id: cards

        spacing: Theme.spacingL

        DescriptiveCard {
            objectName: "birthdaysCard"
            width: root.cardWidth
            visible: root.birthdays > 0
            //% "Upcoming birthdays"
            title: qsTrId("upcoming_birthdays").toUpperCase()
            value: String(root.birthdays)
            icon: giftIcon
        }
        DescriptiveCard {
            objectName: "expiringCard"
            width: root.cardWidth
            visible: root.expiring > 0
            //% "Expiring subscriptions"
            title: qsTrId("expiring_subscriptions").toUpperCase()
            value: String(root.expiring)
            icon: warningIcon
        }
        DescriptiveCard {
            objectName: "activeCard"
            width: root.cardWidth
            //% "Active members"
            title: qsTrId("active_members").toUpperCase()
            value: String(root.membersState.activeMembersCount)
            valueColor: Theme.accentText
            gradientStart: Theme.card
            gradientEnd: Theme.softAccentEnd
            borderColor: Theme.softAccentBorder
            icon: peopleIcon
        }
        DescriptiveCard {
            objectName: "inactiveCard"
            width: root.cardWidth
            //% "Inactive members"
            title: qsTrId("inactive_members").toUpperCase()
            value: String(root.membersState.expiredMembers.count)
            valueColor: Theme.dangerText
            borderColor: Theme.dangerFill
            icon: deniedIcon
        }
    }
}
