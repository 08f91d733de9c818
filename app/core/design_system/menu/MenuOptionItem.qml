import QtQml

// One entry of the options menu: its text, its icon (a file under qrc:/Tavrix/) and what it does
// (`triggered`).
QtObject {
    property string text
    property string iconFile

    signal triggered
}
