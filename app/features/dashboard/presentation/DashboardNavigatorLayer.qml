import QtQuick

// Route "/dashboard": the dashboard (placeholder until the dashboard is built).
Rectangle {
    id: root

    objectName: "dashboardNavigatorLayer"
    color: "#121212"

    Text {
        anchors.centerIn: parent
        color: "#ffffff"
        font.pixelSize: 28
        //% "Dashboard"
        text: qsTrId("dashboard")
    }
}
