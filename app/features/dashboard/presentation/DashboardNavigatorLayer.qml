pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// Route "/dashboard": the pointer to the mobile application below 1024 logical pixels, the
// waiting message while the administrator is not approved (with the way out, so that someone
// else can sign in at a shared desk), else the menu above the pages.
Rectangle {
    id: root

    readonly property DashboardController controller: Controllers.dashboard
    readonly property bool isDesktop: ScreenTypeHelper.screenTypeOf(root.width) === ScreenTypeHelper.Desktop
    readonly property bool isApproved: Controllers.user.admin.isApproved
    // The indexes of the pages made so far (a JavaScript array, so that it can be searched).
    readonly property var madePages: root.controller.state.pages
    // The pages by menu index; members, sales and invoices are compiled into their own files and
    // loaded at their first selection only.
    readonly property list<string> pageSources: ["qrc:/Tavrix/HomeContent.qml", "qrc:/Tavrix/MembersPage.qml", "qrc:/Tavrix/SalesNavigationLayer.qml", "qrc:/Tavrix/InvoicesNavigationLayer.qml", "qrc:/Tavrix/InventoryPage.qml", "qrc:/Tavrix/PointOfSalePage.qml"]

    objectName: "dashboardView"
    color: Theme.page

    Text {
        objectName: "mobileNotice"
        anchors.centerIn: parent
        color: Theme.text
        font: Theme.headlineMedium
        horizontalAlignment: Text.AlignHCenter
        //% "If you want to use the admin dashboard in mobile or tablet view please use the mobile app."
        text: qsTrId("mobile_view_use_mobile_app")
        visible: !root.isDesktop
        width: Math.min(implicitWidth, parent.width - 48)
        wrapMode: Text.WordWrap
    }

    ColumnLayout {
        objectName: "notApproved"
        anchors.centerIn: parent
        spacing: Theme.spacingXxl
        visible: root.isDesktop && !root.isApproved
        width: Math.min(parent.width - 96, 900)

        TavrixIcon {
            Layout.alignment: Qt.AlignHCenter
            picture: TavrixIcons.flyPerson()
        }

        Text {
            Layout.fillWidth: true
            color: Theme.text
            font: Theme.headlineLarge
            horizontalAlignment: Text.AlignHCenter
            //% "Your account is not valid yet, please wait to be validated by an app admin"
            text: qsTrId("account_not_validated_yet")
            wrapMode: Text.WordWrap
        }

        TavrixPrimaryButton {
            objectName: "waitingLogOutButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: Theme.buttonHeight
            Layout.preferredWidth: Theme.buttonWidth
            kind: PrimaryButtonType.Unfocus
            label: qsTrId("log_out")
            onTapRequested: signOut.open()
        }
    }

    // The profile's controller runs the sign-out; it is made only when the confirmation opens.
    SignOutConfirmation {
        id: signOut

        controller: signOut.visible ? Controllers.profile : null
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: root.isDesktop && root.isApproved

        DashboardNavigatorMenu {
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.menuBarHeight
            controller: root.controller
        }

        // The page area: each page is made at its first selection and kept from then on. Each
        // slot says itself whether it is shown: a stack layout decides that only when its index
        // changes, and the dashboard built ahead, unseen, kept its first page hidden after it
        // was shown.
        Item {
            objectName: "pageArea"
            Layout.fillHeight: true
            Layout.fillWidth: true

            Repeater {
                model: root.pageSources

                // A slot stays empty until its page is made; once made, the page stays.
                Loader {
                    required property int index
                    required property string modelData

                    objectName: "pageSlot" + index
                    anchors.fill: parent
                    active: root.madePages.includes(index)
                    source: modelData
                    visible: index === root.controller.state.pageIndex
                }
            }
        }
    }
}
