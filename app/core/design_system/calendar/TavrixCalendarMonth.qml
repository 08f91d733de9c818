// MonthGrid (Qt 6.4) sets its delegates' roles on their context, which a bound component
// refuses ("Cannot set property on internal context"), so this file is not bound.
import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// One month of days on Qt's MonthGrid, with the weekday row and month arrows. Days outside
// `firstDate`..`lastDate` (invalid bounds are open) are dimmed and take no taps; the caller decides
// what a tapped day does (`dayRequested`) and passes the marked days back. A tap on the title
// lists the months, a tap on the year there lists the years; the month and year of
// `referenceDate` carry a dot in those lists.
Column {
    id: root

    enum View {
        Days,
        Months,
        Years
    }

    property date firstDate
    property date lastDate
    // The marked range: a single day has equal start and end; an invalid start marks nothing.
    property date rangeStart
    property date rangeEnd
    property int month: new Date().getMonth()
    property int year: new Date().getFullYear()
    // The locale of the names and of the first day of the week ("" for the application's).
    property string localeName
    property color todayColor: Theme.text
    property color weekendColor: Theme.text
    property date referenceDate
    property int view: TavrixCalendarMonth.Days

    readonly property date shownMonth: new Date(root.year, root.month, 1)
    readonly property var calendarLocale: root.localeName === "" ? Qt.locale() : Qt.locale(root.localeName)
    readonly property int firstYear: isNaN(root.firstDate.getTime()) ? root.year - 50 : root.firstDate.getFullYear()
    readonly property int lastYear: isNaN(root.lastDate.getTime()) ? root.year + 50 : root.lastDate.getFullYear()

    signal dayRequested(date day)

    function isReferenceMonth(month: int): bool {
        return !isNaN(root.referenceDate.getTime()) && root.referenceDate.getMonth() === month && root.referenceDate.getFullYear() === root.year;
    }
    function isReferenceYear(year: int): bool {
        return !isNaN(root.referenceDate.getTime()) && root.referenceDate.getFullYear() === year;
    }
    function titleTapped(): void {
        root.view = root.view === TavrixCalendarMonth.Days ? TavrixCalendarMonth.Months : TavrixCalendarMonth.Years;
    }

    // Methods are called on a copy: qmllint 6.4 crashes on a method call on a typed parameter.
    function dayNumber(value: date): real {
        const day = new Date(value);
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
        if (root.view === TavrixCalendarMonth.Months) {
            root.year = Math.max(root.firstYear, Math.min(root.lastYear, root.year + delta));
            return;
        }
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
            objectName: "calendarPrevious"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            iconFile: "kit_chevron_left.svg"
            visible: root.view !== TavrixCalendarMonth.Years
            onTapRequested: root.step(-1)
        }
        AbstractButton {
            id: titleButton

            readonly property string titleText: root.view === TavrixCalendarMonth.Days ? root.calendarLocale.standaloneMonthName(root.month) + " " + root.year : String(root.year)

            objectName: "calendarTitle"
            anchors.centerIn: parent
            hoverEnabled: true
            enabled: root.view !== TavrixCalendarMonth.Years
            Accessible.name: titleButton.titleText
            onClicked: root.titleTapped()

            contentItem: Text {
                text: titleButton.titleText
                font: Theme.font(16, 700)
                color: Theme.text
            }
            background: Rectangle {
                radius: Theme.selectableRadius
                color: titleButton.hovered ? Theme.withAlpha(Theme.muted, 40) : "transparent"
            }
        }
        MonthSwapperArrowButton {
            objectName: "calendarNext"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconFile: "kit_chevron_right.svg"
            visible: root.view !== TavrixCalendarMonth.Years
            onTapRequested: root.step(1)
        }
    }

    // The months of the shown year, then the years offered; a choice goes one list back.
    // qmllint disable unqualified
    GridView {
        id: monthList

        objectName: "calendarMonths"
        width: root.width
        height: 36 * 6
        visible: root.view === TavrixCalendarMonth.Months
        cellWidth: root.width / 2
        cellHeight: 36
        interactive: false
        model: 12
        delegate: AbstractButton {
            id: monthCell

            required property int index
            readonly property string monthName: root.calendarLocale.standaloneMonthName(monthCell.index, Locale.LongFormat)

            width: monthList.cellWidth
            height: monthList.cellHeight
            hoverEnabled: true
            Accessible.name: monthCell.monthName
            onClicked: {
                root.month = monthCell.index;
                root.view = TavrixCalendarMonth.Days;
            }

            background: Rectangle {
                radius: Theme.selectableRadius
                color: monthCell.hovered ? Theme.withAlpha(Theme.muted, 40) : (monthCell.index === root.month ? Theme.withAlpha(Theme.focusButton, 90) : "transparent")
            }
            contentItem: Row {
                spacing: Theme.spacingXs

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: Theme.spacingS
                    text: monthCell.monthName
                    font: Theme.font(14, 700)
                    color: Theme.text
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: 3
                    color: Theme.warningOrange
                    visible: root.isReferenceMonth(monthCell.index)
                }
            }
        }
    }
    GridView {
        id: yearList

        objectName: "calendarYears"
        width: root.width
        height: 36 * 6
        visible: root.view === TavrixCalendarMonth.Years
        clip: true
        cellWidth: root.width / 3
        cellHeight: 36
        model: Math.max(0, root.lastYear - root.firstYear + 1)
        onVisibleChanged: {
            if (yearList.visible)
                yearList.positionViewAtIndex(root.year - root.firstYear, GridView.Center);
        }
        delegate: AbstractButton {
            id: yearCell

            required property int index
            readonly property int yearValue: root.firstYear + yearCell.index

            width: yearList.cellWidth
            height: yearList.cellHeight
            hoverEnabled: true
            Accessible.name: String(yearCell.yearValue)
            onClicked: {
                root.year = yearCell.yearValue;
                root.view = TavrixCalendarMonth.Months;
            }

            background: Rectangle {
                radius: Theme.selectableRadius
                color: yearCell.hovered ? Theme.withAlpha(Theme.muted, 40) : (yearCell.yearValue === root.year ? Theme.withAlpha(Theme.focusButton, 90) : "transparent")
            }
            contentItem: Row {
                spacing: Theme.spacingXs

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: Theme.spacingS
                    text: String(yearCell.yearValue)
                    font: Theme.font(14, 700)
                    color: Theme.text
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: 3
                    color: Theme.warningOrange
                    visible: root.isReferenceYear(yearCell.yearValue)
                }
            }
        }
    }
    // qmllint enable unqualified

    // The locale of the week row and the grid is bound by name: qmllint 6.4 has no type for
    // their `locale` property.
    Binding {
        target: weekRow
        property: "locale"
        value: root.calendarLocale
    }
    Binding {
        target: grid
        property: "locale"
        value: root.calendarLocale
    }

    DayOfWeekRow {
        id: weekRow

        width: root.width
        visible: root.view === TavrixCalendarMonth.Days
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
        visible: root.view === TavrixCalendarMonth.Days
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
            readonly property bool weekend: cell.date.getDay() === 0 || cell.date.getDay() === 6

            objectName: "calendarDay " + Qt.formatDate(cell.date, "yyyy-MM-dd")
            implicitHeight: 36
            enabled: cell.selectable && cell.inMonth
            hoverEnabled: true
            Accessible.name: cell.day
            onClicked: root.dayRequested(cell.date)

            background: Rectangle {
                anchors.centerIn: parent
                // Days of the months around are not drawn, nor is their part of a range.
                visible: cell.inMonth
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
                // On a filled end of the range the day reads in the text colour.
                color: cell.marked && root.isEdge(cell.date) ? Theme.text : (cell.today ? root.todayColor : (cell.weekend ? root.weekendColor : Theme.text))
                opacity: cell.inMonth ? (cell.selectable ? 1 : 0.38) : 0
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        // qmllint enable unqualified
    }
}
