import QtQuick
import Tavrix

// A pane of the home page's middle column whose page is still to come: its title, quietly.
Rectangle {
    id: root

    property string title

    color: Theme.card
    radius: Theme.cardRadius

    Text {
        anchors.centerIn: parent
        color: Theme.muted
        font: Theme.headlineMedium
        text: root.title
    }
}
