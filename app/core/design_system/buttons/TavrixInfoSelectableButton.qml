import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A list-like button: title, optional subtitle and a right arrow.
KitButton {
    id: root

    property string title
    property string subtitle
    property bool selected: false
    property color backgroundColor: Theme.card
    // Unset: white title, muted subtitle and arrow.
    property color textColor: "transparent"

    readonly property bool hasTextColor: root.textColor.a > 0
    readonly property color titleColor: root.hasTextColor ? root.textColor : Theme.text
    readonly property color secondaryColor: root.hasTextColor ? root.textColor : Theme.muted

    // From the texts themselves, not from the column: a column sets its size only when it is
    // next laid out, so a row just made in a list would first say 64 and then grow, and a list
    // scrolled to where such rows come and go kept making and dropping them without end.
    implicitHeight: Math.max(64, titleText.implicitHeight + (root.subtitle.length > 0 ? column.spacing + subtitleText.implicitHeight : 0) + 24)
    implicitWidth: 320
    hoverEnabled: true
    Accessible.name: root.title

    KitBox {
        anchors.fill: parent
        decoration: Theme.secondaryBox(root.backgroundColor, root.selected)

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.hoverTint
            visible: root.hovered && !root.selected
        }
    }

    Item {
        anchors.fill: parent

        Column {
            id: column

            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.right: arrow.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                id: titleText

                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                font: Theme.displayMediumStrong
                color: root.titleColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: subtitleText

                width: parent.width
                text: root.subtitle
                textFormat: Text.PlainText
                font: Theme.titleSmall
                color: root.secondaryColor
                elide: Text.ElideRight
                maximumLineCount: 1
                visible: root.subtitle.length > 0
            }
        }
        TavrixIcon {
            id: arrow

            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            picture: TavrixIcons.rightArrow(root.secondaryColor)
        }
    }
}
