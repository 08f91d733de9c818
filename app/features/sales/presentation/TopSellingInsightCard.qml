pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// The best sellers of the month, at most four, each with its count, and a sentence on the first.
Rectangle {
    id: root

    property list<topSellingEntry> entries

    objectName: "topSelling"
    border.color: Theme.thinBorder
    border.width: 1
    color: Theme.card
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius

    Column {
        id: column

        anchors.left: parent.left
        anchors.margins: Theme.cardPadding
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: Theme.spacingM

        Row {
            spacing: Theme.spacingM

            Rectangle {
                color: Theme.raised
                height: 32
                radius: Theme.spacingS
                width: 32

                TavrixIcon {
                    anchors.centerIn: parent
                    height: 20
                    picture: TavrixIcons.statisticsFilled()
                    width: 20
                }
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.text
                font: Theme.bodyLargeStrong
                //% "Top Selling"
                text: qsTrId("top_selling")
            }
        }

        Repeater {
            model: root.entries

            RowLayout {
                id: entry

                required property topSellingEntry modelData

                spacing: Theme.spacingM
                width: column.width

                Rectangle {
                    color: entry.modelData.color
                    height: 8
                    radius: 4
                    width: 8
                }

                Text {
                    Layout.fillWidth: true
                    color: Theme.text
                    elide: Text.ElideRight
                    font: Theme.bodyMedium
                    maximumLineCount: 1
                    text: entry.modelData.name
                    textFormat: Text.PlainText
                }

                Text {
                    color: Theme.muted
                    font: Theme.bodyMedium
                    text: entry.modelData.count
                }
            }
        }

        Text {
            color: Theme.muted
            font: Theme.bodyMedium
            horizontalAlignment: Text.AlignHCenter
            text: qsTrId("no_sales")
            visible: root.entries.length === 0
            width: parent.width
            wrapMode: Text.WordWrap
        }

        TavrixDivider {
            width: parent.width
        }

        // "<name> is leading with <count> sales this month", name and count in the accent colour;
        // one text, so that a wrapped line never starts with the blank between the pieces.
        Text {
            //% " is leading with "
            readonly property string isLeadingWith: qsTrId("is_leading_with")
            //% " sales this month"
            readonly property string salesThisMonth: qsTrId("sales_this_month")

            objectName: "topSellingLeader"
            color: Theme.muted
            font: Theme.bodyMedium
            text: root.entries.length > 0 ? SalesPageRules.leadingSentence(root.entries[0].name, root.entries[0].count, isLeadingWith, salesThisMonth) : ""
            textFormat: Text.StyledText
            visible: root.entries.length > 0
            width: parent.width
            wrapMode: Text.WordWrap
        }
    }
}
