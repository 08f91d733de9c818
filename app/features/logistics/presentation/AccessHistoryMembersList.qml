import QtQuick
import QtQuick.Layouts
import Tavrix

// The chosen day's check-ins with the search by name above them. Not bound: the search field
// makes its icon from a component of this file, outside this file's context.
ColumnLayout {
    id: root

    required property GymAccessHistoryController controller

    objectName: "accessHistoryMembersList"
    spacing: Theme.spacingM

    // The field takes over its text once typed in; the state's search text (emptied on a change
    // of gym) is written back to it.
    Connections {
        function onSearchTextChanged(): void {
            searchField.text = root.controller.state.searchText;
        }

        target: root.controller.state
    }

    RegularTextField {
        id: searchField

        objectName: "accessHistorySearchField"
        Layout.fillWidth: true
        //% "Name"
        hint: qsTrId("name")
        //% "Search"
        label: qsTrId("search")
        name: "search"
        text: root.controller.state.searchText
        onEdited: text => root.controller.searchMember(text)

        suffix: Component {
            TavrixIcon {
                picture: TavrixIcons.searchIcon(Theme.iconSize, Theme.iconSize, Theme.text)
            }
        }
    }

    ListView {
        objectName: "accessHistoryList"
        Layout.fillHeight: true
        Layout.fillWidth: true
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: root.controller.state.shownCheckIns

        delegate: GymAccessHistoryCard {
            required entry

            backgroundColor: Theme.card
            width: ListView.view.width
            showDate: false
        }
    }
}
