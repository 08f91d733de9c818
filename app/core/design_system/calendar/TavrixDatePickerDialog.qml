import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The theme's date picker: a dialog in which one day between `firstDate` and `lastDate` is picked.
// "OK" reports the picked day through `dateChosen` and closes; "Cancel" closes. Without an
// `initialDate` no day is chosen at the opening (the month of today is shown), and "OK" waits for
// a day.
KitModalPopup {
    id: root

    property date firstDate
    property date lastDate
    property date initialDate: new Date(NaN)
    property date pickedDate: root.initialDate
    readonly property bool hasPickedDate: !isNaN(root.pickedDate.getTime())
    property string cancelText: qsTrId("cancel")
    property string confirmText: qsTrId("ok")
    // What the header says until a day is picked.
    //% "Select date"
    property string placeholder: qsTrId("select_date")

    signal dateChosen(date day)

    width: 360
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onAboutToShow: {
        root.pickedDate = root.initialDate;
        const shown = root.hasPickedDate ? root.initialDate : new Date();
        month.month = shown.getMonth();
        month.year = shown.getFullYear();
    }

    Column {
        width: parent.width
        Rectangle {
            width: parent.width
            height: 88
            color: Theme.raised
            radius: 12

            // Only the top corners are round.
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 12
                color: parent.color
            }
            Text {
                objectName: "datePickerHeader"
                anchors.left: parent.left
                anchors.leftMargin: 24
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                // Qt 6.4 has no QML Locale.toString of a date: the Date formats itself.
                text: root.hasPickedDate ? root.pickedDate.toLocaleDateString(Qt.locale(), "ddd, d MMM yyyy") : root.placeholder
                font: Theme.font(18, 700)
                // Until a day is picked, the placeholder in the hint's colour, as a field shows
                // its hint.
                color: root.hasPickedDate ? Theme.text : Theme.hint
                elide: Text.ElideRight
            }
        }
        TavrixCalendarMonth {
            id: month

            x: 12
            width: parent.width - 24
            topPadding: 8
            firstDate: root.firstDate
            lastDate: root.lastDate
            rangeStart: root.pickedDate
            rangeEnd: root.pickedDate
            onDayRequested: day => root.pickedDate = day
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 12
            spacing: 8

            TavrixTextButton {
                objectName: "datePickerCancel"
                label: root.cancelText
                textColor: Theme.muted
                onTapRequested: root.close()
            }
            TavrixTextButton {
                objectName: "datePickerConfirm"
                label: root.confirmText
                textColor: Theme.text
                enabled: root.hasPickedDate
                onTapRequested: {
                    root.dateChosen(root.pickedDate);
                    root.close();
                }
            }
        }
    }
}
