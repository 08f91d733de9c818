import QtQuick
import QtQuick.Layouts
import Tavrix

// The view of one toast: the accent colour behind an icon, a bold title and the message.
Item {
    id: root

    required property toastContent content

    implicitHeight: box.implicitHeight + 20
    implicitWidth: 370

    Rectangle {
        id: box

        anchors.fill: parent
        anchors.margins: 10
        color: root.content.accentColor
        implicitHeight: row.implicitHeight + 20
        radius: 12

        RowLayout {
            id: row

            anchors.fill: parent
            anchors.margins: 10
            spacing: 12

            TavrixIcon {
                Layout.alignment: Qt.AlignTop
                picture: root.content.icon
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Text {
                    Layout.fillWidth: true
                    color: root.content.textColor.valid ? root.content.textColor : "#FFFFFF"
                    elide: Text.ElideRight
                    font: Theme.font(16, Font.Bold)
                    text: root.content.title
                    textFormat: Text.PlainText
                }

                Text {
                    Layout.fillWidth: true
                    color: root.content.textColor.valid ? root.content.textColor : "#FFFFFF"
                    font: Theme.font(12, Font.DemiBold)
                    text: root.content.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
