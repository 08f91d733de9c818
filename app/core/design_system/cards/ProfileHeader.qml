import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// Photo, name and a subtitle (the e-mail) that the user can select and copy. Given less width
// than they need, the name is cut with "…" and the subtitle is clipped at the header's edge.
Item {
    id: root

    property string name
    property string subtitle
    property string imageAddress
    property real imageSize: 64
    readonly property real spacing: 14

    implicitWidth: root.imageSize + root.spacing + Math.max(nameText.implicitWidth, subtitleText.implicitWidth)
    implicitHeight: Math.max(root.imageSize, texts.implicitHeight)

    TavrixImageNetwork {
        id: photo

        anchors.verticalCenter: parent.verticalCenter
        width: root.imageSize
        height: root.imageSize
        address: root.imageAddress
        fillMode: Image.PreserveAspectCrop
        clipRadius: root.imageSize / 2
    }

    Column {
        id: texts

        anchors.left: photo.right
        anchors.leftMargin: root.spacing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter

        Text {
            id: nameText

            objectName: "profileHeaderName"
            width: parent.width
            text: root.name
            textFormat: Text.PlainText
            font: Theme.bodyMediumStrong
            color: Theme.text
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        TextEdit {
            id: subtitleText

            width: parent.width
            clip: true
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
