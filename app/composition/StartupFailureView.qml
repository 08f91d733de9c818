import QtQuick
import Tavrix

// Why the application could not start, in the person's language: the folders it cannot write,
// each named whole, or else the reason as the log gives it.
Rectangle {
    id: root

    readonly property bool isFolderFailure: AppStartup.failedServicesFolder !== ""

    implicitWidth: 640
    implicitHeight: content.implicitHeight + 2 * Theme.cardPadding
    color: Theme.card
    radius: Theme.cardRadius

    component FolderEntry: Column {
        id: entry

        required property string label
        required property string folder

        visible: entry.folder !== ""
        spacing: Theme.spacingXxs

        Text {
            width: entry.width
            text: entry.label
            font: Theme.titleSmall
            color: Theme.text
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "failedFolder"
            width: entry.width
            text: entry.folder
            textFormat: Text.PlainText
            font: Theme.bodyMedium
            color: Theme.accentText
            wrapMode: Text.WrapAnywhere
        }
    }

    Column {
        id: content

        x: Theme.cardPadding
        y: Theme.cardPadding
        width: root.width - 2 * Theme.cardPadding
        spacing: Theme.spacingM

        Text {
            width: content.width
            text: qsTrId("startup_failed_title")
            font: Theme.headlineMedium
            color: Theme.text
            wrapMode: Text.Wrap
        }
        Text {
            width: content.width
            visible: root.isFolderFailure
            text: qsTrId("startup_failed_folders")
            font: Theme.bodyLarge
            color: Theme.text
            wrapMode: Text.Wrap
        }
        FolderEntry {
            width: content.width
            label: qsTrId("startup_failed_local_services")
            folder: AppStartup.failedServicesFolder
        }
        FolderEntry {
            width: content.width
            label: qsTrId("startup_failed_member_cache")
            folder: AppStartup.failedCacheFolder
        }
        Text {
            width: content.width
            text: root.isFolderFailure ? qsTrId("startup_failed_hint") : AppStartup.failure
            textFormat: Text.PlainText
            font: Theme.bodyMedium
            color: Theme.hint
            wrapMode: Text.Wrap
        }
    }
}
