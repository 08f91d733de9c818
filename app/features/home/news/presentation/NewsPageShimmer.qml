import QtQuick
import QtQuick.Layouts
import Tavrix

// Stands for the news pane while the home streams start: a header and four placeholder posts.
ColumnLayout {
    id: root

    objectName: "newsPageShimmer"
    clip: true
    spacing: Theme.spacingM

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingXl
        Layout.rightMargin: Theme.spacingXl
        Layout.topMargin: Theme.spacingM

        ShimmerLineWidget {
            Layout.preferredHeight: 16
            Layout.preferredWidth: 140
        }
        Item {
            Layout.fillWidth: true
        }
        ShimmerCircleWidget {
            diameter: 40
        }
    }

    Repeater {
        model: 4

        Rectangle {
            Layout.fillWidth: true
            color: Theme.card
            implicitHeight: post.implicitHeight + 2 * Theme.spacingL
            radius: Theme.cardRadius

            ColumnLayout {
                id: post

                anchors.left: parent.left
                anchors.margins: Theme.spacingL
                anchors.right: parent.right
                anchors.top: parent.top
                spacing: Theme.spacingL

                RowLayout {
                    spacing: Theme.spacingM

                    ShimmerCircleWidget {
                        diameter: 40
                    }
                    ColumnLayout {
                        spacing: Theme.spacingS

                        ShimmerLineWidget {
                            Layout.preferredHeight: 16
                            Layout.preferredWidth: 120
                        }
                        ShimmerLineWidget {
                            Layout.preferredHeight: 12
                            Layout.preferredWidth: 90
                        }
                    }
                }
                ColumnLayout {
                    spacing: Theme.spacingS

                    ShimmerLineWidget {
                        Layout.preferredHeight: 16
                        Layout.preferredWidth: 240
                    }
                    ShimmerLineWidget {
                        Layout.preferredHeight: 12
                        Layout.preferredWidth: 320
                    }
                    ShimmerLineWidget {
                        Layout.preferredHeight: 12
                        Layout.preferredWidth: 280
                    }
                }
            }
        }
    }
}
