import QtQuick
import QtQuick.Layouts
import Tavrix

// The interface language.
Rectangle {
    id: root

    required property ProfileController controller

    objectName: "preferencesSection"
    color: Theme.card
    implicitHeight: preferences.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius

    ColumnLayout {
        id: preferences

        anchors.left: parent.left
        anchors.margins: Theme.cardPadding
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: Theme.spacingM

        Text {
            color: Theme.text
            font: Theme.titleMedium
            //% "Preferences"
            text: qsTrId("preferences")
        }

        Text {
            color: Theme.muted
            font: Theme.bodyMedium
            //% "Language"
            text: qsTrId("language")
        }

        TavrixDropDown {
            objectName: "languageDropDown"
            Layout.fillWidth: true
            enabled: !root.controller.state.isChangingLanguage
            bottomPadding: 0
            items: root.controller.languageLabels
            leftPadding: 0
            rightPadding: 0
            selected: root.controller.selectedLanguageLabel
            topPadding: Theme.spacingXs
            onSelectRequested: (label, index) => root.controller.onChangeLanguageEvent(root.controller.languages[index].code)
        }
    }
}
