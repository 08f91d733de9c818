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
        spacing: MembersLayout.panelGap

        Row {
            spacing: MembersLayout.cardGap

            Repeater {
                model: 3

                ShimmerContainer {
                    width: MembersLayout.tabButtonWidth
                    height: MembersLayout.buttonHeight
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

                spacing: MembersLayout.panelGap

                // The list: two title lines, the search field and seven rows.
                MembersContentPanel {
                    width: MembersLayout.listPanelWidth
                    height: root.cardHeight

                    Column {
                        anchors.fill: parent
                        spacing: MembersLayout.itemGap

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
                            boxHeight: MembersLayout.buttonHeight
                        }
                        Repeater {
                            model: 7

                            ShimmerBoxWidget {
                                width: parent.width
                                boxHeight: MembersLayout.buttonHeight
                            }
                        }
                    }
                }

                // The preview: the profile header and five buttons, the last with a second line.
                MembersContentPanel {
                    width: MembersLayout.listPanelWidth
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
                        spacing: MembersLayout.itemGap

                        ShimmerLineWidget {
                            width: details.width * 0.4
                            height: MembersLayout.legendDotSize
                        }
                        Repeater {
                            model: 4

                            Row {
                                spacing: MembersLayout.itemGap

                                ShimmerBoxWidget {
                                    width: (details.width - MembersLayout.itemGap) / 2
                                    boxHeight: MembersLayout.buttonHeight
                                }
                                ShimmerBoxWidget {
                                    width: (details.width - MembersLayout.itemGap) / 2
                                    boxHeight: MembersLayout.buttonHeight
                                }
                            }
                        }
                        ShimmerBoxWidget {
                            width: details.width
                            boxHeight: MembersLayout.buttonHeight * 3
                        }
                    }
                }
            }
        }
    }
}
