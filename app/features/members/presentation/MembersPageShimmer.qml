pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// The members page while its register loads: placeholders of the three buttons above those of
// the list, the preview and the details panels.
Item {
    id: root

    readonly property real cardHeight: MembersLayout.shimmerPanelHeight(root.height)

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.sectionSpacing

        Row {
            spacing: Theme.spacingL

            Repeater {
                model: 3

                ShimmerContainer {
                    width: Theme.buttonWidth
                    height: Theme.buttonHeight
                    cornerRadius: Theme.selectableRadius
                }
            }
        }

        Flickable {
            Layout.fillHeight: true
            Layout.fillWidth: true
            clip: true
            contentWidth: cards.width
            contentHeight: cards.height
            flickableDirection: Flickable.HorizontalFlick

            Row {
                id: cards

                spacing: Theme.sectionSpacing

                // The list: two title lines, the search field and seven rows.
                MembersContentPanel {
                    width: Theme.sidePanelWidth
                    height: root.cardHeight

                    Column {
                        anchors.fill: parent
                        spacing: Theme.spacingM

                        ShimmerLineWidget {
                            width: parent.width * 0.5
                            height: MembersLayout.legendDotSize
                        }
                        ShimmerLineWidget {
                            width: parent.width * 0.3
                            height: MembersLayout.legendDotSize
                        }
                        ShimmerBoxWidget {
                            width: parent.width
                            boxHeight: Theme.buttonHeight
                        }
                        Repeater {
                            model: 7

                            ShimmerBoxWidget {
                                width: parent.width
                                boxHeight: Theme.buttonHeight
                            }
                        }
                    }
                }

                // The preview: the profile header and five buttons, the last with a second line.
                MembersContentPanel {
                    width: Theme.sidePanelWidth
                    height: root.cardHeight

                    MemberPreviewShimmer {
                        anchors.fill: parent
                    }
                }

                // The details: a title line, four rows of two boxes and one tall box.
                MembersContentPanel {
                    width: MembersLayout.detailPanelWidth
                    height: root.cardHeight

                    Column {
                        id: details

                        anchors.fill: parent
                        spacing: Theme.spacingM

                        ShimmerLineWidget {
                            width: details.width * 0.4
                            height: MembersLayout.legendDotSize
                        }
                        Repeater {
                            model: 4

                            Row {
                                spacing: Theme.spacingM

                                ShimmerBoxWidget {
                                    width: (details.width - Theme.spacingM) / 2
                                    boxHeight: Theme.buttonHeight
                                }
                                ShimmerBoxWidget {
                                    width: (details.width - Theme.spacingM) / 2
                                    boxHeight: Theme.buttonHeight
                                }
                            }
                        }
                        ShimmerBoxWidget {
                            width: details.width
                            boxHeight: Theme.buttonHeight * 3
                        }
                    }
                }
            }
        }
    }
}
