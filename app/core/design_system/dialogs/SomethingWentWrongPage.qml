import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The page of "/something-went-wrong". "Try again" asks the route table to replace this page with
// the loading page ("/").
Rectangle {
    id: root

    signal tryAgainRequested

    color: Theme.page

    Column {
        anchors.centerIn: parent
        width: parent.width - 44
        spacing: 16

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 100
            height: 80
            source: "qrc:/Tavrix/attention.svg"
            sourceSize.width: 100
            sourceSize.height: 80
            fillMode: Image.PreserveAspectFit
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
            anchors.horizontalCenter: parent.horizontalCenter
            width: 180
            height: 56
            kind: PrimaryButtonType.Unfocus
            label: qsTrId("try_again")
            onTapRequested: root.tryAgainRequested()
        }
    }
}
