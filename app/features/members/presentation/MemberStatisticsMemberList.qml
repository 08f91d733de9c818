pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// One list of the statistics: a card per member with a letter avatar, the name over the e-mail
// and a date on the right (a missing one shows as today), or the list's empty text.
Item {
    id: root

    enum DateRole {
        NextPayment,
        DateOfBirth
    }

    required property MemberListModel model
    required property string emptyText
    property int dateRole: MemberStatisticsMemberList.NextPayment
    property bool withYear: false
    // The avatar's letter comes from the e-mail instead of the name.
    property bool avatarFromEmail: false
    property color avatarColor: Theme.accentEnd
    property color dateColor: Theme.muted

    // The person scrolls the list.
    signal scrolled

    // Reads the language, so that a binding that calls it follows a switch of language.
    function dateText(date: date, language: string): string {
        return language === "" ? "" : TransformDateController.prettyDate(date, !root.withYear);
    }

    ListView {
        id: cards

        anchors.fill: parent
        clip: true
        model: root.model
        boundsBehavior: Flickable.StopAtBounds
        onMovementStarted: root.scrolled()

        delegate: PersonalDataCard {
            id: card

            required property string name
            required property string email
            required property date nextPayment
            required property date dateOfBirth

            width: cards.width
            title: card.name
            subtitle: card.email
            avatarName: root.avatarFromEmail ? card.email : card.name
            avatarColor: root.avatarColor
            trailingTextColor: root.dateColor
            trailingText: root.dateText(root.dateRole === MemberStatisticsMemberList.DateOfBirth ? card.dateOfBirth : card.nextPayment, InterfaceLanguage.code)
        }
    }

    MemberStatisticsEmptyState {
        anchors.fill: parent
        text: root.emptyText
        visible: cards.count === 0
    }
}
