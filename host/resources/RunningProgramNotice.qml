import QtQuick

// A message box of the host's own, shown before any of the application runs: a text and an OK
// button in the desktop's colours. The button, Enter, Escape and the frame's close button close
// it.
Window {
    id: notice

    required property string message
    required property string buttonText

    readonly property int margin: 24

    width: 460
    height: content.implicitHeight + 2 * margin
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Dialog
    color: colours.window

    SystemPalette {
        id: colours
    }

    Column {
        id: content

        x: notice.margin
        y: notice.margin
        width: notice.width - 2 * notice.margin
        spacing: 20

        Text {
            width: parent.width
            text: notice.message
            wrapMode: Text.Wrap
            color: colours.windowText
            font.pixelSize: 14
        }

        Rectangle {
            id: okButton

            anchors.right: parent.right
            width: Math.max(88, label.implicitWidth + 32)
            height: 32
            radius: 4
            color: pointer.pressed ? colours.mid : colours.button
            border.color: activeFocus ? colours.highlight : colours.mid
            border.width: activeFocus ? 2 : 1
            focus: true
            Accessible.role: Accessible.Button
            Accessible.name: notice.buttonText
            Accessible.onPressAction: notice.close()
            Keys.onReturnPressed: notice.close()
            Keys.onEnterPressed: notice.close()
            Keys.onEscapePressed: notice.close()
            Keys.onSpacePressed: notice.close()

            Text {
                id: label

                anchors.centerIn: parent
                text: notice.buttonText
                color: colours.buttonText
                font.pixelSize: 14
            }

            MouseArea {
                id: pointer

                anchors.fill: parent
                onClicked: notice.close()
            }
        }
    }
}
