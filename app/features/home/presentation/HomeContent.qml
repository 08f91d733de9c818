import QtQuick
import QtQuick.Layouts
import Tavrix

// Page 0 of the dashboard. Until the home page's panels arrive it names the gym it follows.
Rectangle {
    id: root

    readonly property HomeController controller: Controllers.home

    objectName: "homeContent"
    color: Theme.page

    ColumnLayout {
        anchors.centerIn: parent
        spacing: Theme.spacingM

        Text {
            objectName: "homeGymName"
            Layout.alignment: Qt.AlignHCenter
            color: Theme.text
            font: Theme.headlineLarge
            text: root.controller.state.gym.name
            textFormat: Text.PlainText
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            color: Theme.muted
            font: Theme.bodyLarge
            //% "Active members in the last hour"
            text: qsTrId("active_members_in_last_hour") + ": " + root.controller.state.activeMembers
        }
    }
}
