import QtQuick
import Tavrix

// The range calendar of the payment's period, on the chosen days: it opens on the month of the
// first day and goes there again whenever the first day changes.
TavrixRangeCalendar {
    id: root

    required property MemberUpdatePaymentController controller
    readonly property MemberUpdatePaymentState paymentState: root.controller ? root.controller.state : null
    readonly property calendarConfig config: CalendarDateConfigs.calendarConfig(root.paymentState ? root.paymentState.rangeStart : new Date(NaN))

    function showOpeningMonth(): void {
        root.month = root.config.openMonth;
        root.year = root.config.openYear;
        root.view = TavrixCalendarMonth.Days;
    }

    objectName: "UpdatePaymentCalendar"
    firstDate: root.config.firstDate
    lastDate: root.config.lastDate
    referenceDate: root.config.referenceDate
    localeName: root.config.localeName
    todayColor: Theme.focusButton
    weekendColor: Theme.labelBlue
    rangeStart: root.paymentState ? root.paymentState.rangeStart : new Date(NaN)
    rangeEnd: root.paymentState ? root.paymentState.rangeEnd : new Date(NaN)

    onConfigChanged: root.showOpeningMonth()
    Component.onCompleted: root.showOpeningMonth()
    onRangeRequested: (start, end) => root.controller.onSelectedDatesChangedEvent(start, end)
}
