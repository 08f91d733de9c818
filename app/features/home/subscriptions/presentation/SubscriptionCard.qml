pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// One plan: its title and period, its price, the hours it allows, its sessions and ages when it
// has them, and its discounts. A tap opens it in the plan form, when the card is tappable.
TavrixTapCard {
    id: root

    required property int index
    required property string title
    required property string periodLabel
    required property string price
    required property string accessLabel
    required property string sessions
    required property string ageRange
    required property list<string> discountNotes
    property bool isTappable: false

    objectName: "planCard:" + root.title
    accessibleName: root.title
    acceptsTaps: root.isTappable
    hasBorder: false
    hoverFill: Theme.raised
    implicitHeight: lines.implicitHeight + 2 * Theme.spacingL

    component DetailRow: RowLayout {
        id: row

        property string label
        property string value
        property color valueColor: Theme.text
        property bool isBold: false
        property bool hasDot: false

        Layout.fillWidth: true
        spacing: Theme.spacingS

        Text {
            color: Theme.muted
            font: Theme.bodySmall
            text: row.label
        }
        // Wraps inside the card rather than run over its edge; with a dot, no wider than its
        // words, so that the dot follows them.
        Text {
            Layout.fillWidth: true
            Layout.maximumWidth: row.hasDot ? Math.ceil(implicitWidth) : Infinity
            color: row.valueColor
            font: row.isBold ? Theme.bodySmallStrong : Theme.bodySmall
            text: row.value
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Rectangle {
            color: Theme.accentStart
            height: 6
            radius: 3
            visible: row.hasDot
            width: 6
        }
        Item {
            Layout.fillWidth: true
            visible: row.hasDot
        }
    }

    ColumnLayout {
        id: lines

        anchors.left: parent.left
        anchors.margins: Theme.spacingL
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: Theme.spacingS

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS

            TavrixIcon {
                picture: TavrixIcons.fileFilled()
            }
            // A long title takes a second line in a narrow card; the period beside it is never
            // squeezed.
            Text {
                objectName: "planTitle"
                Layout.fillWidth: true
                color: Theme.text
                elide: Text.ElideRight
                font: Theme.bodyLargeStrong
                maximumLineCount: 2
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "planPeriod"
                Layout.minimumWidth: Math.ceil(implicitWidth)
                color: Theme.muted
                font: Theme.bodySmall
                text: root.periodLabel
                visible: root.periodLabel.length > 0
            }
        }
        DetailRow {
            objectName: "planPrice"
            hasDot: true
            isBold: true
            //% "Price"
            label: qsTrId("price")
            value: root.price
            valueColor: Theme.accentText
        }
        DetailRow {
            objectName: "planAccess"
            hasDot: true
            //% "Access"
            label: qsTrId("access")
            value: root.accessLabel
        }
        DetailRow {
            objectName: "planSessions"
            //% "Number of sessions"
            label: qsTrId("number_of_sessions")
            value: root.sessions
            visible: root.sessions.length > 0
        }
        DetailRow {
            objectName: "planAges"
            //% "Age restriction"
            label: qsTrId("age_restriction")
            value: root.ageRange
            visible: root.ageRange.length > 0
        }
        Repeater {
            model: root.discountNotes

            DetailRow {
                id: note

                required property string modelData

                Layout.topMargin: Theme.spacingXs
                //% "Discount"
                label: qsTrId("discount")
                objectName: "planDiscount"
                value: note.modelData
            }
        }
    }
}
