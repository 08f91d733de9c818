import QtQuick
import Tavrix

// The card of one person in a list: avatar, title over subtitle, and a trailing text.
Item {
    id: root

    property string title
    property string subtitle
    property string trailingText
    property color avatarColor: Theme.accentEnd
    property string avatarName
    property color trailingTextColor: Theme.muted

    implicitWidth: 400
    implicitHeight: 76 + 12

    KitBox {
        id: card

        anchors.fill: parent
        anchors.bottomMargin: 12
        decoration: Theme.standardBox(Theme.halfPage)

        PrimaryAvatar {
            id: avatar

            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: root.avatarName
            color: root.avatarColor
            size: 56
        }
        Column {
            anchors.left: avatar.right
            anchors.leftMargin: 20
            anchors.right: trailing.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter

            Text {
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                font: Theme.bodyMedium
                color: Theme.text
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: root.subtitle
                textFormat: Text.PlainText
                font: Theme.titleSmall
                color: Theme.muted
                elide: Text.ElideRight
            }
        }
        Text {
            id: trailing

            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: root.trailingText
            textFormat: Text.PlainText
            font: Theme.titleSmall
            color: root.trailingTextColor
        }
    }
}
