pragma Singleton
import QtQuick

// Where the toasts stand: at the top right of the window, unless a panel there has to stay in
// sight while a toast tells about what it shows (the cart after a refused sale). While such a
// panel is shown the toasts stand at the bottom right of what lies left of it, clear of what the
// page shows first at its top.
QtObject {
    // The panel the toasts keep off, or null. The panel names itself through a Binding that
    // holds while it is shown, so that the toasts come back to the corner once it is hidden.
    property Item keptClear: null
}
