pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// Switches between views of one page. A tap on a segment asks for its value, also when it is the
// selected one.
Rectangle {
    id: root

    property list<TavrixSegmentedControlItem> items
    property var selectedValue
    property real trackPadding: 6
    property color trackColor: Theme.card
    property color unselectedLabelColor: Theme.muted
    property color selectedLabelColor: Theme.text

    readonly property real segmentSpacing: 8

    signal selectRequested(var value)

    implicitWidth: 400
    implicitHeight: 48
    radius: 16
    color: root.trackColor

    Row {
        id: row

        anchors.fill: parent
        anchors.margins: root.trackPadding
        spacing: root.segmentSpacing

        Repeater {
            model: root.items

            delegate: AbstractButton {
                id: segment

                required property TavrixSegmentedControlItem modelData

                readonly property bool selected: segment.modelData.value === root.selectedValue
                readonly property color labelColor: segment.selected ? root.selectedLabelColor : root.unselectedLabelColor

                width: root.items.length > 0 ? (row.width - root.segmentSpacing * (root.items.length - 1)) / root.items.length : 0
                height: row.height
                hoverEnabled: true
                Accessible.name: segment.modelData.label
                onClicked: root.selectRequested(segment.modelData.value)

                background: GradientBox {
                    radius: 16
                    showsGradient: segment.selected
                    gradientStart: segment.modelData.gradientStart
                    gradientEnd: segment.modelData.gradientEnd
                    fillColor: segment.hovered ? Theme.hoverTint : "transparent"
                }

                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width)
                        spacing: 8

                        KitIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            file: segment.modelData.iconFile
                            color: segment.labelColor
                            size: 18
                            visible: segment.modelData.iconFile.length > 0
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: segment.modelData.label
                            font: Theme.font(Theme.titleSmall.pixelSize, 600)
                            color: segment.labelColor
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
}
