import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// Steps through a list of keys (month keys where used). The left arrow asks for the next key in
// the list, the right arrow for the previous one; the caller stores the choice and passes it back
// as `currentKey`.
Item {
    id: root

    property list<string> keys
    property string currentKey
    // Key to label; the key itself when none is given.
    property var labelFormatter: null
    property color arrowColor: Theme.text

    // Room for the arrows at both sides of the label (their margin and their width).
    readonly property real arrowRoom: 20 + 40
    // The widest label of all the keys in the current language: the swapper keeps one width
    // while it steps, and shows the whole label (the year too) in every language.
    readonly property real widestLabel: {
        const language = Qt.uiLanguage;
        let widest = 0;
        for (const key of root.keys)
            widest = Math.max(widest, labelMetrics.advanceWidth(root.labelOf(key, language)));
        return Math.ceil(widest);
    }
    readonly property int position: KitRules.swapperPosition(root.keys, root.currentKey)
    readonly property string shownKey: root.keys.length > 0 ? root.keys[root.position] : ""

    signal keyRequested(string key)

    // Called with the language (Qt.uiLanguage), so that a binding that calls it follows a switch
    // of language at once.
    function labelOf(key: string, language: string): string {
        const format = root.labelFormatter;
        if (language === undefined)
            return key;
        return typeof format === "function" ? format(key) : key;
    }

    implicitWidth: root.keys.length > 0 ? Math.max(256, root.widestLabel + 2 * root.arrowRoom) : 0
    implicitHeight: root.keys.length > 0 ? 52 : 0
    visible: root.keys.length > 0

    FontMetrics {
        id: labelMetrics

        font: label.font
    }

    KitBox {
        anchors.fill: parent
        decoration: Theme.standardBox()

        Text {
            id: label

            anchors.centerIn: parent
            width: parent.width - 2 * root.arrowRoom
            text: root.labelOf(root.shownKey, Qt.uiLanguage)
            font: Theme.bodyMediumStrong
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
        MonthSwapperArrowButton {
            anchors.left: parent.left
            anchors.leftMargin: 20 - 8
            anchors.verticalCenter: parent.verticalCenter
            iconFile: "kit_chevron_left.svg"
            color: root.arrowColor
            visible: root.position < root.keys.length - 1
            onTapRequested: root.keyRequested(root.keys[root.position + 1])
        }
        MonthSwapperArrowButton {
            anchors.right: parent.right
            anchors.rightMargin: 20 - 8
            anchors.verticalCenter: parent.verticalCenter
            iconFile: "kit_chevron_right.svg"
            color: root.arrowColor
            visible: root.position > 0
            onTapRequested: root.keyRequested(root.keys[root.position - 1])
        }
    }
}
