import QtQuick
import Tavrix

// Detail page 2, the payment update of the selected member: a stand-in until the update of the
// paid period is built here.
Item {
    id: root

    readonly property SelectedMemberController controller: Controllers.selectedMember

    objectName: "paymentManagePageView"

    Text {
        anchors.centerIn: parent
        width: parent.width
        color: Theme.muted
        font: Theme.bodyLarge
        horizontalAlignment: Text.AlignHCenter
        //% "Extend current payment"
        text: qsTrId("extend_current_payment")
        visible: root.controller !== null
        wrapMode: Text.WordWrap
    }
}
