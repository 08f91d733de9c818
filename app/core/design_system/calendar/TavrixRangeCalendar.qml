import QtQuick
import Tavrix

// A calendar on which a range of days is chosen: the first tap starts a range, a later day ends
// it, a tap on the start or before it starts the range there. The caller holds the range and
// passes it back.
TavrixCalendarMonth {
    id: root

    signal rangeRequested(date start, date end)


    onDayRequested: day => {
        const next = KitRules.nextRange(root.rangeStart, root.rangeEnd, day);
        root.rangeRequested(next.start, next.end);
    }
}
