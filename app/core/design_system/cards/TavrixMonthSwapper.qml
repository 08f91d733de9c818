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

    readonly property int position: KitRules.swapperPosition(root.keys, root.currentKey)
    readonly property string shownKey: root.keys.length > 0 ? root.keys[root.position] : ""

    signal keyRequested(string key)

    function labelOf(key: string): string {
        const format = root.labelFormatter;
        return typeof format === "function" ? format(key) : key;
    }

    implicitWidth: root.keys.length > 0 ? 256 : 0
    implicitHeight: root.keys.length > 0 ? 52 : 0
    visible: root.keys.length > 0

    KitBox {
        anchors.fill: parent
        decoration: Theme.standardBox()

        Text {
            anchors.centerIn: parent
            width: parent.width - 40 - 2 * 40
            text: root.labelOf(root.shownKey)
            font: Theme.font(Theme.bodyMedium.pixelSize, 700)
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
