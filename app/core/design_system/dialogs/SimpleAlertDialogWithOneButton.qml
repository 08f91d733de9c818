import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// An alert with a title, a text and one action. An empty `buttonText` shows no action. The button
// closes the alert unless the caller handles it itself (`closesOnButton: false`).
KitModalPopup {
    id: root

    property string title
    property string text
    property string buttonText
    property bool closesOnButton: true

    signal buttonTapped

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
        spacing: 0

        Flickable {
            width: parent.width
            height: Math.min(body.implicitHeight, 400)
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: body

                width: parent.width
                spacing: 14

                Text {
                    width: parent.width
                    text: root.title
                    font: Theme.bodyMediumStrong
                    color: Theme.text
                    wrapMode: Text.Wrap
                }
                Text {
                    width: parent.width
                    text: root.text
                    font: Theme.font(Theme.displayMedium.pixelSize, 400)
                    color: Theme.text
                    wrapMode: Text.Wrap
                }
            }
        }
        Item {
            width: parent.width
            height: 24
        }
        Item {
            width: parent.width
            height: action.visible ? action.implicitHeight : 0

            TavrixTextButton {
                id: action

                anchors.right: parent.right
                label: root.buttonText
                visible: root.buttonText.length > 0
                onTapRequested: {
                    root.buttonTapped();
                    if (root.closesOnButton)
                        root.close();
                }
            }
        }
    }
}
