import QtQuick
import Tavrix

// One segment of a TavrixSegmentedControl: its value, label, icon and the gradient painted behind
// it while it is selected.
QtObject {
    property var value
    property string label
    // An icon file under qrc:/Tavrix/, tinted like the label.
    property string iconFile
    property color gradientStart: Theme.accentStart
    property color gradientEnd: Theme.accentEnd
}
