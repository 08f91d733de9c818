import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// An alert with the icon of its kind before the title, a text, a cancel and a confirm action.
// Cancel closes the alert unless the caller handles it (`cancelCloses: false`); confirm never
// closes it by itself: its handler decides.
KitModalPopup {
    id: root

    property string title
    property string text
    property string cancelText
    property string confirmText
    property color cancelTextColor: Theme.text
    property color confirmTextColor: Theme.text
    property int kind: ModalTypes.Info
    property bool cancelCloses: true

    signal cancelTapped
    signal confirmTapped

    // Takes the keyboard focus, so that Escape reaches the close policy.
    focus: true
    width: Math.min(560, (root.parent ? root.parent.width : 600) - 80)
    leftPadding: 22
    rightPadding: 22
    topPadding: 24
    bottomPadding: 12
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Column {
        width: parent.width
        spacing: 14

        Row {
            width: parent.width
            spacing: 12

            TavrixIcon {
                anchors.verticalCenter: parent.verticalCenter
                picture: ModalTypes.modalIcon(root.kind)
            }
            Text {
                width: parent.width - 40
                text: root.title
                font: Theme.bodyMediumStrong
                color: Theme.text
                wrapMode: Text.Wrap
            }
        }
        Text {
            width: parent.width
            text: root.text
            font: Theme.font(Theme.displayMedium.pixelSize, 400)
            color: Theme.text
            wrapMode: Text.Wrap
        }
        Item {
            width: parent.width
            height: 10
        }
        Row {
            anchors.right: parent.right
            spacing: 8

            TavrixTextButton {
                label: root.cancelText
                textColor: root.cancelTextColor
                onTapRequested: {
                    root.cancelTapped();
                    if (root.cancelCloses)
                        root.close();
                }
            }
            TavrixTextButton {
                label: root.confirmText
                textColor: root.confirmTextColor
                onTapRequested: root.confirmTapped()
            }
        }
    }
}
