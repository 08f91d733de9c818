import QtQuick
import QtQuick.Layouts
import Tavrix

// The home page's access history by day: a day picked in the calendar, its check-ins searched
// by name.
ColumnLayout {
    id: root

    readonly property GymAccessHistoryController controller: Controllers.gymAccessHistory
    readonly property GymAccessHistoryState historyState: root.controller.state

    function openCalendar(): void {
        calendar.firstDate = root.controller.firstSelectableDay;
        calendar.lastDate = root.controller.lastSelectableDay();
        calendar.open();
    }

    objectName: "accessHistoryPage"
    spacing: Theme.spacingM

    Text {
        Layout.fillWidth: true
        color: Theme.text
        font: Theme.titleMedium
        //% "This section can be used to search in gym access history. Please make sure you select the date below"
        text: qsTrId("access_history_search_description")
        wrapMode: Text.WordWrap
    }

    RegularTextField {
        objectName: "accessHistoryDateField"
        Layout.fillWidth: true
        //% "Date"
        label: qsTrId("date")
        name: "date"
        readOnly: true
        text: root.historyState.dateText
        onTapped: root.openCalendar()

        suffix: Component {
            TavrixIcon {
                picture: TavrixIcons.calendar(Theme.iconSize, Theme.iconSize)
            }
        }
    }

    AccessHistoryMembersListShimmer {
        id: listPlaceholder

        Layout.fillHeight: true
        Layout.fillWidth: true
        visible: root.historyState.isLoading
    }

    AccessHistoryMembersList {
        id: list

        Layout.fillHeight: true
        Layout.fillWidth: true
        controller: root.controller
        visible: !root.historyState.isLoading && root.historyState.hasDayCheckIns
    }

    Text {
        objectName: "noMatchingData"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Theme.sectionSpacing
        color: Theme.text
        font: Theme.titleMedium
        //% "There's no matching data"
        text: qsTrId("no_matching_data")
        visible: !root.historyState.isLoading && !root.historyState.hasDayCheckIns && root.historyState.selectedDayKey.length > 0
    }

    Item {
        Layout.fillHeight: true
        visible: !list.visible && !listPlaceholder.visible
    }

    TavrixDatePickerDialog {
        id: calendar

        objectName: "accessHistoryCalendar"
        onDateChosen: day => root.controller.onSelectDayEvent(day)
    }
}
