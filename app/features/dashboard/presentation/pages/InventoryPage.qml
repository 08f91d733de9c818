import QtQuick
import Tavrix

// A page of the dashboard whose feature is still to come: its title in the page area.
Rectangle {
    id: root

    objectName: "InventoryPage"
    color: Theme.page

    Text {
        anchors.centerIn: parent
        color: Theme.muted
        font: Theme.headlineLarge
        text: qsTrId("inventory")
    }
}
