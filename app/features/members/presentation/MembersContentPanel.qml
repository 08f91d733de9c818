import QtQuick
import Tavrix

// The frame of one panel of the member list: a rounded surface whose content fills it within
// the panel's padding.
Rectangle {
    id: root

    default property alias content: inner.data

    color: Theme.card
    radius: Theme.cardRadius

    Item {
        id: inner

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
    }
}
