import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// A tappable card: title over subtitle, with an optional trailing icon. No hover or press effect.
KitButton {
    id: root

    property string title
    property string subtitle
    property color subtitleColor: Theme.bodySmallColor
    property font titleFont: Theme.bodyMedium
    // An optional trailing view.
    property Component trailing: null

    implicitWidth: 256
    implicitHeight: 56
    leftInset: 0
    Accessible.name: root.title

    KitBox {
        anchors.fill: parent
        decoration: Theme.standardBox()
    }

    Item {
        anchors.fill: parent

        Column {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: trailingLoader.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter

            Text {
                width: parent.width
                text: root.title
                font: root.titleFont
                color: Theme.text
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: root.subtitle
                font: Theme.bodySmall
                color: root.subtitleColor
                wrapMode: Text.Wrap
            }
        }
        Loader {
            id: trailingLoader

            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.trailing
            active: root.trailing !== null
        }
    }
}
