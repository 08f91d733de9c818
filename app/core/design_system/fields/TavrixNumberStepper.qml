import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// Edits a whole number with minus and plus buttons. It never changes `value` itself: the caller's
// handlers of `decrementRequested` and `incrementRequested` do, and rebuild it with the new text.
// A `readOnly` stepper takes no typing: only its buttons change the number.
Item {
    id: root

    property int value: 0
    property string text
    property bool readOnly: false

    readonly property bool canDecrement: KitRules.canDecrement(root.value)

    signal incrementRequested
    signal decrementRequested
    signal edited(string text)

    implicitWidth: 260
    implicitHeight: 56

    StepperButton {
        id: minus

        objectName: "stepperMinus"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        label: "-"
        enabled: root.canDecrement
        onTapRequested: root.decrementRequested()
    }

    Rectangle {
        anchors.left: minus.right
        anchors.leftMargin: 12
        anchors.right: plus.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        height: 56
        radius: 16
        color: "transparent"
        border.width: 2
        border.color: Theme.withAlpha(Theme.muted, 80)

        TextField {
            id: number

            anchors.fill: parent
            anchors.margins: 4
            text: root.text
            readOnly: root.readOnly
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            font: Theme.font(Theme.displayLarge.pixelSize, 800)
            color: Theme.text
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            validator: RegularExpressionValidator {
                regularExpression: /[+-]?[0-9]*/
            }
            background: Item {}
            Accessible.name: qsTrId("quantity")
            onTextEdited: root.edited(number.text)
        }
    }

    StepperButton {
        id: plus

        objectName: "stepperPlus"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        label: "+"
        onTapRequested: root.incrementRequested()
    }
}
