pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// A view of a file that binds its components, as a page with delegates does, opening a dialog of
// its own component, which reads the view's property.
Item {
    id: opener

    property string greeting: "Opened from a bound file"

    function open(options: var): var {
        return TavrixDialogHandler.showDialogTavrix(opener, content, options);
    }

    Component {
        id: content

        Text {
            text: opener.greeting
        }
    }
}
