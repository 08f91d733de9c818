import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The page of "/something-went-wrong". "Try again" puts the loading page ("/") in this page's
// place, and the loading controller loads the administrator and the configuration again.
Rectangle {
    id: root

    objectName: "somethingWentWrongPage"
    color: Theme.page

    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.narrowPagePadding
        spacing: Theme.spacingL

        TavrixIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            picture: TavrixIcons.warningIcon(80, 100)
        }
        Text {
            width: parent.width
            text: qsTrId("something_went_wrong")
            font: Theme.font(Theme.headlineMedium.pixelSize, 200)
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: qsTrId("error_page_come_back_later")
            font: Theme.font(Theme.headlineMedium.pixelSize, 200)
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        TavrixPrimaryButton {
            objectName: "tryAgainButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Theme.buttonWidth
            height: Theme.buttonHeight
            kind: PrimaryButtonType.Unfocus
            label: qsTrId("try_again")
            onTapRequested: Controllers.loadApplication.onTryAgainEvent()
        }
    }
}
