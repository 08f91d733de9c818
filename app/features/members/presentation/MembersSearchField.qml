import QtQuick
import Tavrix

// The search of the member list: the text of the register's state, every change sent to its
// controller. A file of its own: the field shows its icon component in its own context.
RegularTextField {
    id: root

    required property AllMembersController controller

    objectName: "memberSearch"
    name: "search"
    //% "Search"
    label: qsTrId("search")
    //% "Name"
    hint: qsTrId("name")
    text: root.controller ? root.controller.state.searchText : ""
    suffix: Component {
        TavrixIcon {
            picture: TavrixIcons.searchIcon(20, 20, Theme.text)
        }
    }

    onEdited: text => root.controller.onSearchMemberEvent(text)

    // Typing replaces the binding above: a search emptied by the register (a new showing of the
    // page) is followed here.
    Connections {
        function onSearchTextChanged(): void {
            root.text = root.controller.state.searchText;
        }

        target: root.controller ? root.controller.state : null
    }
}
