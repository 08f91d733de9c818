pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// Detail page 4: the member's visits at the current gym, one month at a time, with the chooser
// of the months that have visits. Read anew each time it is shown.
Item {
    id: root

    readonly property MemberAccessHistoryController controller: Controllers.memberAccessHistory

    readonly property MemberAccessHistoryState historyState: root.controller.state
    readonly property bool isFailed: !root.historyState.isLoading && !root.historyState.isLoadSuccessful
    readonly property bool hasMonths: root.historyState.months.length > 0

    // Reads the language, so that a binding that calls it follows a switch of language.
    function monthName(key: string, language: string): string {
        return language === "" ? "" : TransformDateController.transformGivenSaleDate(key);
    }

    objectName: "accessHistoryMemberPage"

    Component.onCompleted: root.controller.onPageShownEvent()

    MembersAccessHistoryShimmer {
        anchors.fill: parent
        visible: root.historyState.isLoading
    }

    TavrixGenericErrorMessage {
        objectName: "accessHistoryError"
        anchors.centerIn: parent
        width: parent.width
        visible: root.isFailed
    }

    Text {
        objectName: "accessHistoryEmpty"
        anchors.centerIn: parent
        width: parent.width
        color: Theme.muted
        font: Theme.bodyLarge
        horizontalAlignment: Text.AlignHCenter
        //% "This user doesn't have any check-ins right now. Please check back later"
        text: qsTrId("no_member_check_ins")
        visible: !root.historyState.isLoading && !root.isFailed && !root.hasMonths
        wrapMode: Text.WordWrap
    }

    Column {
        id: content

        anchors.fill: parent
        spacing: Theme.spacingL
        visible: !root.historyState.isLoading && !root.isFailed && root.hasMonths

        Rectangle {
            width: content.width
            height: monthsHeader.implicitHeight
            color: Theme.halfPage
            radius: Theme.cardRadius
            z: 1

            TavrixAccordionHeader {
                id: monthsHeader

                objectName: "monthsHeader"
                width: parent.width
                expanded: root.historyState.isMonthsExpanded
                title: root.monthName(root.historyState.selectedMonth, InterfaceLanguage.code)
                onToggleRequested: isExpanded => root.controller.onToggleMonthsEvent(isExpanded)

                Repeater {
                    model: root.historyState.months

                    AccordionMenuItem {
                        required property string modelData
                        required property int index

                        objectName: "month_" + modelData
                        isLast: index === root.historyState.months.length - 1
                        text: root.monthName(modelData, InterfaceLanguage.code)
                        onTapRequested: root.controller.selectMonth(modelData)
                    }
                }
            }
        }

        ListView {
            objectName: "monthCheckIns"
            width: content.width
            height: content.height - y
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            spacing: Theme.spacingS
            model: root.historyState.monthCheckIns

            delegate: GymAccessHistoryCard {
                required entry

                width: ListView.view.width
                showDate: true
            }
        }
    }
}
