pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The floating menu of an options button. A tap outside it closes it without reaching what lies
// beneath (the options button too, so that tap does not reopen it).
Popup {
    id: root

    // MenuOptionItem objects.
    property var entries: []
    property color backgroundColor: Theme.page

    signal entryChosen(MenuOptionItem entry)

    modal: true
    dim: false
    // A menu wider or taller than the room beside its button is pushed back into the window
    // rather than cut off at its edge.
    margins: 0
    padding: 0
    topPadding: 2
    bottomPadding: 2
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    implicitWidth: column.implicitWidth
    implicitHeight: Math.min(430, column.implicitHeight + root.topPadding + root.bottomPadding)

    background: Rectangle {
        radius: Theme.menuRadius
        color: root.backgroundColor
        border.width: 1
        border.color: Theme.page

        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.margins: -2
            anchors.topMargin: 0
            radius: parent.radius + 2
            color: "#40000000"
        }
    }

    Flickable {
        anchors.fill: parent
        clip: true
        contentWidth: column.implicitWidth
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column

            Repeater {
                model: root.entries

                delegate: AbstractButton {
                    id: entry

                    required property MenuOptionItem modelData

                    implicitWidth: entryRow.implicitWidth + 32
                    width: Math.max(implicitWidth, column.width)
                    height: 38
                    hoverEnabled: true
                    Accessible.name: entry.modelData?.text ?? ""

                    onClicked: {
                        entry.modelData.triggered();
                        root.entryChosen(entry.modelData);
                    }

                    Rectangle {
                        anchors.fill: parent
                        color: entry.hovered ? Theme.hoverTint : "transparent"
                    }

                    Item {
                        anchors.fill: parent

                        Row {
                            id: entryRow

                            anchors.left: parent.left
                            anchors.leftMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8

                            KitIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                file: entry.modelData?.iconFile ?? ""
                                color: Theme.text
                                size: 16
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: entry.modelData?.text ?? ""
                                font: Theme.menuItemFont
                                color: Theme.text
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }
}
