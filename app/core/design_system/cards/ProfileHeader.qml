import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// Photo, name and a subtitle (the e-mail) that the user can select and copy.
Row {
    id: root

    property string name
    property string subtitle
    property string imageAddress
    property real imageSize: 64

    spacing: 14

    TavrixImageNetwork {
        anchors.verticalCenter: parent.verticalCenter
        width: root.imageSize
        height: root.imageSize
        address: root.imageAddress
        fillMode: Image.PreserveAspectCrop
        clipRadius: root.imageSize / 2
    }
    Column {
        anchors.verticalCenter: parent.verticalCenter

        Text {
            text: root.name
            textFormat: Text.PlainText
            font: Theme.font(Theme.bodyMedium.pixelSize, 700)
            color: Theme.text
        }
        TextEdit {
            text: root.subtitle
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            font: Theme.font(Theme.bodySmall.pixelSize, 400)
            color: Theme.muted
            selectionColor: Theme.focusBorder
        }
    }
}
