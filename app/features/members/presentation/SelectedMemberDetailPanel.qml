import QtQuick
import Tavrix

// The detail page of the selected member that its page index names; none for any other index.
// Each page is made anew when shown, so that it starts from the member then selected.
Item {
    id: root

    required property SelectedMemberController controller

    readonly property int pageIndex: root.controller.state.pageIndex
    readonly property list<string> pageFiles: ["AboutMember.qml", "PreviewPayments.qml", "PaymentManagePageView.qml", "MemberGymAccessPage.qml", "AccessHistoryMemberPage.qml"]
    readonly property bool hasPage: root.pageIndex >= 0 && root.pageIndex < root.pageFiles.length

    objectName: "selectedMemberDetailPanel"

    // By file: Qt 6.4's Loader cannot make a component bound to this file. Each page finds its
    // controller through `Controllers`.
    Loader {
        id: page

        objectName: "detailPageLoader"
        anchors.fill: parent
        active: root.hasPage
        source: root.hasPage ? "qrc:/Tavrix/" + root.pageFiles[root.pageIndex] : ""
    }
}
