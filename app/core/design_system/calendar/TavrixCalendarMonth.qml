// MonthGrid (Qt 6.4) sets its delegates' roles on their context, which a bound component
// refuses ("Cannot set property on internal context"), so this file is not bound.
import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// One month of days on Qt's MonthGrid, with the weekday row and month arrows. Days outside
// `firstDate`..`lastDate` (invalid bounds are open) are dimmed and take no taps; the caller decides
// what a tapped day does (`dayRequested`) and passes the marked days back.
Column {
    id: root

    property date firstDate
    property date lastDate
    // The marked range: a single day has equal start and end; an invalid start marks nothing.
    property date rangeStart
    property date rangeEnd
    property int month: new Date().getMonth()
    property int year: new Date().getFullYear()

    readonly property date shownMonth: new Date(root.year, root.month, 1)

    signal dayRequested(date day)

    function dayNumber(day: date): real {
        return isNaN(day.getTime()) ? NaN : new Date(day.getFullYear(), day.getMonth(), day.getDate()).getTime();
    }
    function isMarked(day: date): bool {
        const start = root.dayNumber(root.rangeStart);
        if (isNaN(start))
            return false;
        const end = isNaN(root.dayNumber(root.rangeEnd)) ? start : root.dayNumber(root.rangeEnd);
        const value = root.dayNumber(day);
        return value >= start && value <= end;
    }
    function isEdge(day: date): bool {
        const value = root.dayNumber(day);
        return value === root.dayNumber(root.rangeStart) || value === root.dayNumber(root.rangeEnd);
    }
    function step(delta: int): void {
        const next = new Date(root.year, root.month + delta, 1);
        root.month = next.getMonth();
        root.year = next.getFullYear();
    }

    width: 320
    spacing: 8

    Item {
        width: root.width
        height: 40

        MonthSwapperArrowButton {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            iconFile: "kit_chevron_left.svg"
            onTapRequested: root.step(-1)
        }
        Text {
            anchors.centerIn: parent
            text: Qt.locale().standaloneMonthName(root.month) + " " + root.year
            font: Theme.font(16, 700)
            color: Theme.text
        }
        MonthSwapperArrowButton {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconFile: "kit_chevron_right.svg"
            onTapRequested: root.step(1)
        }
    }

    DayOfWeekRow {
        width: root.width
        delegate: Text {
            id: dayName

            required property string shortName

            text: dayName.shortName
            font: Theme.font(14, 700)
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    MonthGrid {
        id: grid

        width: root.width
        month: root.month
        year: root.year

        // The file is not bound (see the top), so qmllint takes the ids of this file as unqualified.
        // qmllint disable unqualified
        delegate: AbstractButton {
            id: cell

            required property date date
            required property int day
            required property int month
            required property bool today
            readonly property bool inMonth: cell.month === grid.month
            readonly property bool selectable: KitRules.isDayWithin(cell.date, root.firstDate, root.lastDate)
            readonly property bool marked: root.isMarked(cell.date)

            implicitHeight: 36
            enabled: cell.selectable && cell.inMonth
            hoverEnabled: true
            Accessible.name: cell.day
            onClicked: root.dayRequested(cell.date)

            background: Rectangle {
                anchors.centerIn: parent
                width: Math.min(cell.width, cell.height)
                height: width
                radius: width / 2
                color: cell.marked && root.isEdge(cell.date) ? Theme.focusButton : (cell.marked ? Theme.withAlpha(Theme.focusButton, 90) : (cell.hovered ? Theme.withAlpha(Theme.muted, 40) : "transparent"))
                border.width: cell.today && !cell.marked ? 1 : 0
                border.color: Theme.text
            }

            contentItem: Text {
                text: cell.day
                font: Theme.font(14, 700)
                color: Theme.text
                opacity: cell.inMonth ? (cell.selectable ? 1 : 0.38) : 0
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        // qmllint enable unqualified
    }
}
