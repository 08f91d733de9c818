import QtQuick
import Tavrix

// The offer of a Windows update in the menu; a tap installs it.
PrimaryButtonWithIcon {
    id: root

    required property DashboardController controller
    readonly property bool isInstallingUpdate: root.controller.state.isInstallingUpdate

    //% "Installing update..."
    subtitle: root.isInstallingUpdate ? qsTrId("installing_update")
    //% "Download the new version"
    : qsTrId("download_new_version")
    //% "New version available"
    title: qsTrId("new_version_available")
    trailing: Component {
        TavrixIcon {
            picture: TavrixIcons.fitlers()
        }
    }

    onTapRequested: {
        // Nothing while an installation runs or once the offer has gone.
        if (!root.isInstallingUpdate && root.controller.isWindowsUpdate)
            root.controller.onInstallUpdateEvent();
    }
}
