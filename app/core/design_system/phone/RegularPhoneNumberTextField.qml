pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The international phone-number field: a country button and the number. It starts from
// `initialNumber` read in international form, checks the number as the user edits it and reports
// every change with the complete number ("+40712345678").
Item {
    id: root

    property string label
    property string initialNumber
    // Optional: the form in which the field registers under `name`.
    property TavrixFormKey form: null
    property string name: "phone"
    // Whether the field takes part in its form (false while the field is not offered).
    property bool included: true
    // The colour behind the floating label: the surface the field is drawn on.
    property color surfaceColor: Theme.page

    readonly property var initial: PhoneNumberHelper.parse(root.initialNumber)
    property string regionCode: root.initial.regionCode
    property string national: root.initial.national
    property bool edited: false
    readonly property int checkResult: PhoneNumberHelper.check(root.regionCode, root.national)
    readonly property string errorText: {
        if (!root.edited && !root.formError)
            return "";
        if (root.checkResult === PhoneNumberHelper.Missing)
            return qsTrId("phone_number_required");
        if (root.checkResult === PhoneNumberHelper.Invalid)
            return qsTrId("phone_number_invalid");
        return "";
    }
    readonly property bool formError: root.form ? (root.form.errors[root.name] ?? "").length > 0 : false
    readonly property string completeNumber: PhoneNumberHelper.complete(root.regionCode, root.national)

    signal numberChanged(string number)

    function validate(value: var): string {
        const result = PhoneNumberHelper.check(root.regionCode, root.national);
        if (result === PhoneNumberHelper.Missing)
            return qsTrId("phone_number_required");
        if (result === PhoneNumberHelper.Invalid)
            return qsTrId("phone_number_invalid");
        return "";
    }
    function chooseCountry(code: string): void {
        root.regionCode = code;
        root.edited = true;
        picker.close();
        root.numberChanged(root.completeNumber);
    }

    implicitWidth: 320
    implicitHeight: frame.height + (root.errorText.length > 0 ? error.implicitHeight + 6 : 0)

    onCompleteNumberChanged: {
        if (root.form)
            root.form.setFieldValue(root.name, root.completeNumber);
    }
    onIncludedChanged: {
        if (root.form)
            root.form.setFieldIncluded(root.name, root.included);
    }
    Component.onCompleted: {
        // Read once everything around is made: before, a surface may still have its default colour.
        root.surfaceColor = Theme.surfaceUnder(root);
        if (root.form)
            root.form.registerField(root, root.name, root.validate, root.completeNumber, root.included);
    }
    Component.onDestruction: {
        if (root.form)
            root.form.unregisterField(root, root.name);
    }

    Rectangle {
        id: frame

        width: root.width
        height: 56
        radius: Theme.fieldRadius
        color: "transparent"
        border.width: Theme.borderWidth
        border.color: Theme.fieldBorderColor(number.activeFocus, root.errorText.length > 0)

        AbstractButton {
            id: countryButton

            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            height: 40
            width: countryRow.implicitWidth + 8
            Accessible.name: root.regionCode
            onClicked: picker.open()

            Item {
                anchors.fill: parent

                Row {
                    id: countryRow

                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6

                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        source: root.regionCode.length > 0 ? KitIcons.flag(root.regionCode) : ""
                        sourceSize.width: 24
                        sourceSize.height: 18
                        visible: status === Image.Ready
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: PhoneNumberHelper.dialCode(root.regionCode)
                        font: Theme.titleSmall
                        color: Theme.text
                    }
                    KitIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        file: "kit_chevron_down.svg"
                        color: Theme.text
                        size: 16
                    }
                }
            }
        }

        TextField {
            id: number

            anchors.left: countryButton.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: root.national
            font: Theme.titleSmall
            color: Theme.text
            inputMethodHints: Qt.ImhDialableCharactersOnly
            // Only what a phone number is written with: a letter typed or pasted is refused
            // there and then, rather than shown and silently dropped from the stored number.
            validator: RegularExpressionValidator {
                regularExpression: /[0-9 ()+.\-]*/
            }
            background: Item {}
            cursorDelegate: Rectangle {
                objectName: "textCursor"
                width: 2
                color: Theme.focusBorder
                visible: number.activeFocus
            }
            Accessible.name: root.label
            onTextEdited: {
                root.national = number.text;
                root.edited = true;
                root.numberChanged(root.completeNumber);
            }
        }

        Rectangle {
            x: 14
            y: -height / 2
            width: floating.implicitWidth + 8
            height: floating.implicitHeight
            color: root.surfaceColor
            visible: root.label.length > 0

            Text {
                id: floating

                x: 4
                text: root.label
                font: Theme.font(12, 300)
                color: root.errorText.length > 0 ? Theme.error : Theme.text
            }
        }
    }

    Text {
        id: error

        anchors.top: frame.bottom
        anchors.topMargin: 6
        x: 14
        text: root.errorText
        font: Theme.errorFont
        color: Theme.error
        visible: root.errorText.length > 0
    }

    CountryPickerDialog {
        id: picker

        onCountryChosen: code => root.chooseCountry(code)
    }
}
