pragma ComponentBehavior: Bound
import QtQuick
import Tavrix

// The statistics tab: the chart of the active members' subscription types, its legend and the
// sentence about the leading type; an empty text without active members.
Item {
    id: root

    required property AllMembersController controller

    readonly property AllMembersControllerState membersState: root.controller.state
    readonly property var slices: root.membersState.chartSlices
    readonly property memberChartSlice leading: root.slices.length > 0 ? root.slices[0] : root.emptySlice
    property memberChartSlice emptySlice

    // The person scrolls the chart, its legend and its sentence.
    signal scrolled

    MemberStatisticsEmptyState {
        objectName: "noChart"
        anchors.fill: parent
        //% "There are no active membership statistics to display right now."
        text: qsTrId("no_active_membership_statistics")
        visible: root.slices.length === 0
    }

    Flickable {
        objectName: "statisticsPreviewScroll"
        anchors.fill: parent
        clip: true
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        visible: root.slices.length > 0
        onMovementStarted: root.scrolled()

        Column {
            id: column

            width: parent.width
            spacing: Theme.spacingM

            // Square and centred: beside it the mouse wheel scrolls the panel.
            TavrixPieChart {
                objectName: "membersChart"
                anchors.horizontalCenter: column.horizontalCenter
                width: Math.min(column.width, height)
                height: (root.Window.window ? root.Window.window.height : 0) * MembersLayout.chartHeightFraction
                sections: root.membersState.pieSections
                ringWidth: MembersLayout.chartRingWidth
                sectionSpace: MembersLayout.chartSectionSpace
                animationDuration: MembersLayout.chartAnimationMs
                labelColor: Theme.page
                labelFont: Theme.titleSmall
            }

            KitBox {
                objectName: "chartLegend"
                width: column.width
                height: legend.implicitHeight + 2 * Theme.cardPadding
                decoration: Theme.standardBox(Theme.halfPage)

                Column {
                    id: legend

                    anchors.fill: parent
                    anchors.margins: Theme.cardPadding
                    spacing: Theme.spacingM

                    Text {
                        color: Theme.text
                        font: Theme.titleMediumStrong
                        //% "Chart details"
                        text: qsTrId("chart_details")
                    }
                    Repeater {
                        model: root.slices

                        Flow {
                            id: entry

                            required property memberChartSlice modelData

                            width: legend.width
                            spacing: Theme.spacingM

                            Row {
                                spacing: Theme.spacingM

                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: MembersLayout.legendDotSize
                                    height: MembersLayout.legendDotSize
                                    radius: width / 2
                                    color: entry.modelData.color
                                }
                                Text {
                                    color: Theme.text
                                    font: Theme.bodyMedium
                                    text: entry.modelData.title + " (" + entry.modelData.percentageText + "%)"
                                    textFormat: Text.PlainText
                                }
                            }
                            Text {
                                color: Theme.muted
                                font: Theme.bodyMedium
                                //% "occurrence"
                                text: entry.modelData.count + " " + (entry.modelData.count === 1 ? qsTrId("occurrence") :
                                //% "occurrences"
                                qsTrId("occurrences"))
                            }
                        }
                    }
                }
            }

            KitBox {
                objectName: "chartInsight"
                width: column.width
                height: insight.implicitHeight + 2 * Theme.cardPadding
                decoration: Theme.standardBox(Theme.halfPage)

                Flow {
                    id: insight

                    anchors.fill: parent
                    anchors.margins: Theme.cardPadding

                    Repeater {
                        //% "It seems that the $subscriptionTitle subscription is the best-selling one during this period, accounting for $percentage of the total active members."
                        model: root.controller.insightWords(qsTrId("best_selling_subscription_insight"), root.leading.title, root.leading.percentageText)

                        Text {
                            id: word

                            required property insightSpan modelData

                            color: word.modelData.isHighlighted ? Theme.accentText : Theme.muted
                            font: word.modelData.isHighlighted ? Theme.bodyLargeStrong : Theme.bodyLarge
                            text: word.modelData.text
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }
}
