import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The text field of every form. It registers in `form` under `name`; the form's check of the
// field shows under it. `text` is the caller's: set it to change the text, read it or follow
// `edited` for what the user types.
Item {
    id: root

    required property string name
    property string label
    property string hint
    // A FormValidator, or a function taking the text and returning an error text.
    property var validator
    property TavrixFormKey form: null
    property string text
    property bool obscure: false
    property bool readOnly: false
    property int maxLines: 1
    // A multi-line field that takes the height it is given, up to `maxLines` lines (at least
    // one), instead of always `maxLines`.
    property bool fillsHeight: false
    // Negative: unbounded.
    property real maxWidth: -1
    // The most characters the field takes (code points: an emoji is one); 0 for no limit. An
    // edit that would go beyond it keeps only what fits, and the count shows under the field
    // once the text is near the limit.
    property int maxCharacters: 0

    readonly property real frameWidth: root.maxWidth >= 0 ? Math.min(root.width, root.maxWidth) : root.width
    // Whether the field takes part in its form (false under an unchecked box).
    property bool included: true
    // The colour behind the floating label: the surface the field is drawn on.
    property color surfaceColor: Theme.page
    // An optional trailing element inside the field.
    property Component suffix: null
    // Keeps the room of one error line under the field while there is no error, so that an
    // error that shows or clears does not move what lies below (under the pointer).
    property bool keepsErrorSpace: false
    // What names the field from outside it, such as the check box that shows it: a form that
    // brings the field into sight for its error brings this with it.
    property Item caption: null

    readonly property string errorText: root.form ? (root.form.errors[root.name] ?? "") : ""
    readonly property bool hasError: root.errorText.length > 0
    readonly property bool multiline: root.maxLines > 1
    readonly property Item input: root.multiline ? area : line
    readonly property bool inputFocused: root.input.activeFocus
    readonly property bool labelFloats: root.inputFocused || root.text.length > 0
    readonly property real lineHeight: 20
    readonly property int characterCount: root.maxCharacters > 0 ? KitRules.characterCount(root.text) : 0
    readonly property bool showsCount: root.maxCharacters > 0 && root.characterCount >= root.maxCharacters * 0.9
    readonly property real keptErrorHeight: root.keepsErrorSpace ? Math.ceil(errorMetrics.height) : 0
    readonly property real errorSpace: root.hasError || root.showsCount || root.keepsErrorSpace ? Math.max(root.hasError ? errorLabel.implicitHeight : 0, root.showsCount ? countLabel.implicitHeight : 0, root.keptErrorHeight) + 6 : 0
    readonly property real fullFrameHeight: root.maxLines * root.lineHeight + 32

    signal edited(string text)
    signal submitted(string text)
    signal tapped

    // Removes what an edit put beyond `maxCharacters` from `input`, keeping its bindings.
    function fitToLimit(input: var): void {
        if (root.maxCharacters <= 0 || fitState.isFitting)
            return;
        const cuts = KitRules.excessRanges(input.text, input.cursorPosition, root.maxCharacters);
        if (cuts.length === 0)
            return;
        fitState.isFitting = true;
        for (const cut of cuts)
            input.remove(cut.start, cut.end);
        fitState.isFitting = false;
    }

    // The keyboard focus in the field with its whole text selected, to be typed over.
    function selectAll(): void {
        if (root.multiline) {
            area.forceActiveFocus();
            area.selectAll();
        } else {
            line.forceActiveFocus();
            line.selectAll();
        }
    }
    // The keyboard focus in the field with the caret after its text, to type on.
    function focusAtEnd(): void {
        if (root.multiline) {
            area.forceActiveFocus();
            area.cursorPosition = area.length;
        } else {
            line.forceActiveFocus();
            line.cursorPosition = line.length;
        }
    }

    function takeText(value: string): void {
        if (root.text === value)
            return;
        root.text = value;
        root.edited(value);
    }

    implicitWidth: root.maxWidth >= 0 ? Math.min(root.maxWidth, 320) : 320
    implicitHeight: (root.multiline && root.fillsHeight ? root.lineHeight + 32 : frame.height) + root.errorSpace
    Accessible.name: root.label.length > 0 ? root.label : root.hint

    onTextChanged: {
        if (root.form)
            root.form.setFieldValue(root.name, root.text);
    }
    onIncludedChanged: {
        if (root.form)
            root.form.setFieldIncluded(root.name, root.included);
    }
    onValidatorChanged: {
        if (root.form)
            root.form.setValidator(root.name, root.validator);
    }
    Component.onCompleted: {
        // Read once everything around is made: before, a surface may still have its default colour.
        root.surfaceColor = Theme.surfaceUnder(root);
        if (root.form)
            root.form.registerField(root, root.name, root.validator, root.text, root.included);
    }
    Component.onDestruction: {
        if (root.form)
            root.form.unregisterField(root, root.name);
    }

    Rectangle {
        id: frame

        width: root.frameWidth
        height: !root.multiline ? 56 : root.fillsHeight ? Math.max(root.lineHeight + 32, Math.min(root.fullFrameHeight, root.height - root.errorSpace)) : root.fullFrameHeight
        radius: Theme.fieldRadius
        color: "transparent"
        border.width: Theme.borderWidth
        border.color: Theme.fieldBorderColor(root.inputFocused, root.hasError)

        TextField {
            id: line

            anchors.left: parent.left
            anchors.right: suffixLoader.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 14
            anchors.rightMargin: 6
            visible: !root.multiline
            enabled: !root.multiline
            // Only the input in use holds the text: the hidden one laid all of a long post out
            // as one line again at every keystroke.
            text: root.multiline ? "" : root.text
            readOnly: root.readOnly
            echoMode: root.obscure ? TextInput.Password : TextInput.Normal
            font: Theme.titleSmall
            color: Theme.text
            selectionColor: Theme.focusBorder
            selectedTextColor: Theme.text
            verticalAlignment: TextInput.AlignVCenter
            placeholderText: ""
            leftPadding: 0
            rightPadding: 0
            background: Item {}
            cursorDelegate: Rectangle {
                objectName: "textCursor"
                width: 2
                color: Theme.focusBorder
                // Only the field being typed in shows its caret.
                visible: parent.activeFocus
            }
            Accessible.name: root.label
            onTextEdited: {
                root.fitToLimit(line);
                root.takeText(line.text);
            }
            onAccepted: root.submitted(root.text)
            onPressed: root.tapped()
        }

        ScrollView {
            anchors.fill: parent
            anchors.topMargin: 14
            anchors.bottomMargin: 10
            anchors.leftMargin: 14
            anchors.rightMargin: 6 + suffixLoader.width
            visible: root.multiline

            TextArea {
                id: area

                enabled: root.multiline
                text: root.multiline ? root.text : ""
                readOnly: root.readOnly
                wrapMode: TextEdit.Wrap
                font: Theme.titleSmall
                color: Theme.text
                selectionColor: Theme.focusBorder
                selectedTextColor: Theme.text
                leftPadding: 0
                rightPadding: 0
                topPadding: 0
                background: Item {}
                cursorDelegate: Rectangle {
                    objectName: "textCursor"
                    width: 2
                    color: Theme.focusBorder
                    visible: parent.activeFocus
                }
                Accessible.name: root.label
                onTextChanged: {
                    if (!area.activeFocus || fitState.isFitting)
                        return;
                    root.fitToLimit(area);
                    root.takeText(area.text);
                }
                onPressed: root.tapped()
            }
        }

        Text {
            id: hintLabel

            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.right: suffixLoader.left
            y: root.multiline ? 14 : (parent.height - height) / 2
            text: root.hint
            font: Theme.hintFont
            color: Theme.hint
            elide: Text.ElideRight
            visible: root.text.length === 0 && (root.label.length === 0 || root.inputFocused)
        }

        // The label sits inside the empty field and floats onto the border once there is text
        // or focus.
        Rectangle {
            id: labelPlate

            objectName: "labelPlate"
            x: 14
            y: root.labelFloats ? -height / 2 : (root.multiline ? 12 : (frame.height - height) / 2)
            width: floatingLabel.implicitWidth + 8
            height: floatingLabel.implicitHeight
            color: root.labelFloats ? root.surfaceColor : "transparent"
            visible: root.label.length > 0

            Text {
                id: floatingLabel

                x: 4
                text: root.label
                font: root.labelFloats ? Theme.font(12, 300) : Theme.inputLabel
                color: root.hasError ? Theme.error : Theme.text
            }
        }

        Loader {
            id: suffixLoader

            anchors.right: parent.right
            anchors.rightMargin: root.suffix ? 12 : 0
            anchors.verticalCenter: parent.verticalCenter
            width: root.suffix ? Math.max(24, suffixLoader.implicitWidth) : 0
            height: root.suffix ? Math.max(24, suffixLoader.implicitHeight) : 0
            sourceComponent: root.suffix
            active: root.suffix !== null
        }

        // A read-only field that the caller opens on tap (a date) still reports the tap.
        MouseArea {
            anchors.fill: parent
            enabled: root.readOnly
            onClicked: root.tapped()
        }
    }

    // The field's own state.
    QtObject {
        id: fitState

        // Set while the field cuts what goes beyond its limit: the text in between is not the
        // user's.
        property bool isFitting: false
    }

    FontMetrics {
        id: errorMetrics

        font: Theme.errorFont
    }

    Text {
        id: errorLabel

        anchors.top: frame.bottom
        anchors.topMargin: 6
        anchors.left: frame.left
        anchors.leftMargin: 14
        width: frame.width - 14 - (root.showsCount ? countLabel.implicitWidth + 12 : 0)
        text: root.errorText
        font: Theme.errorFont
        color: Theme.error
        wrapMode: Text.Wrap
        visible: root.hasError
    }

    Text {
        id: countLabel

        objectName: "characterCount"
        anchors.top: frame.bottom
        anchors.topMargin: 6
        anchors.right: frame.right
        anchors.rightMargin: 14
        //% "%1 / %2 characters"
        text: qsTrId("character_count").arg(root.characterCount).arg(root.maxCharacters)
        font: Theme.errorFont
        color: root.characterCount >= root.maxCharacters ? Theme.error : Theme.hint
        visible: root.showsCount
    }
}
