import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// Edits a whole number with minus and plus buttons. It never changes `value` itself: the caller's
// handlers of `decrementRequested` and `incrementRequested` do, and rebuild it with the new text.
// A `readOnly` stepper takes no typing: only its buttons change the number.
//
// `text` is always what the field shows: typing sets it, and a caller that sets it (to the
// number it took from the typing) shows that at once. With a `form` the stepper is one of its
// fields under `name`: its `validator` checks the text as it is typed, since a number the caller
// cannot take must say why at once, and the error shows under the stepper.
Item {
    id: root

    property int value: 0
    property string text
    property bool readOnly: false
    // False where the number may not grow: the plus button stops.
    property bool canIncrement: true
    property TavrixFormKey form: null
    property string name
    // A FormValidator, or a function taking the text and returning an error text.
    property var validator

    readonly property bool canDecrement: KitRules.canDecrement(root.value)
    readonly property string errorText: root.form && root.name.length > 0 ? (root.form.errors[root.name] ?? "") : ""
    readonly property bool hasError: root.errorText.length > 0
    readonly property bool checksTyping: root.form !== null && root.name.length > 0 && root.validator !== undefined

    signal incrementRequested
    signal decrementRequested
    signal edited(string text)

    implicitWidth: 260
    implicitHeight: 56 + (root.hasError ? errorLabel.implicitHeight + 6 : 0)

    onTextChanged: {
        if (root.form && root.name.length > 0)
            root.form.setFieldValue(root.name, root.text);
    }
    onValidatorChanged: {
        if (root.form && root.name.length > 0)
            root.form.setValidator(root.name, root.validator);
    }
    Component.onCompleted: {
        if (root.form && root.name.length > 0)
            root.form.registerField(root, root.name, root.validator, root.text, true);
    }
    Component.onDestruction: {
        if (root.form && root.name.length > 0)
            root.form.unregisterField(root, root.name);
    }

    RegularExpressionValidator {
        id: signAndDigits

        regularExpression: /[+-]?[0-9]*/
    }

    StepperButton {
        id: minus

        objectName: "stepperMinus"
        anchors.left: parent.left
        anchors.verticalCenter: frame.verticalCenter
        label: "-"
        enabled: root.canDecrement
        onTapRequested: root.decrementRequested()
    }

    Rectangle {
        id: frame

        anchors.left: minus.right
        anchors.leftMargin: 12
        anchors.right: plus.left
        anchors.rightMargin: 12
        anchors.top: parent.top
        height: 56
        radius: 16
        color: "transparent"
        border.width: 2
        border.color: root.hasError ? Theme.error : Theme.withAlpha(Theme.muted, 80)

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
            // A stepper whose form checks it takes whatever is typed, and its error says why a
            // text is refused: a point or a letter dropped as it is typed made another number
            // ("12.5" became 125). Elsewhere only a sign and digits can be typed.
            validator: root.checksTyping ? null : signAndDigits
            background: Item {}
            Accessible.name: qsTrId("quantity")
            onTextEdited: {
                const typed = number.text;
                // Kept in `text`, so that a caller setting the text it took replaces what was
                // typed even when that text was its last one.
                root.text = typed;
                root.edited(typed);
                // An emptied field its caller filled again (with 0) is typed over: a minus typed
                // next starts a number rather than being dropped after the 0.
                if (typed.length === 0 && number.text.length > 0)
                    number.selectAll();
                if (root.form && root.name.length > 0)
                    root.form.checkField(root.name);
            }
        }
    }

    StepperButton {
        id: plus

        objectName: "stepperPlus"
        anchors.right: parent.right
        anchors.verticalCenter: frame.verticalCenter
        label: "+"
        enabled: root.canIncrement
        onTapRequested: root.incrementRequested()
    }

    Text {
        id: errorLabel

        objectName: "stepperError"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: frame.bottom
        anchors.topMargin: 6
        color: Theme.error
        font: Theme.errorFont
        horizontalAlignment: Text.AlignHCenter
        text: root.errorText
        visible: root.hasError
        wrapMode: Text.Wrap
    }
}
