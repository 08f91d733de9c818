pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// The invoices page while it loads: the title and the certificate button, the list (the month
// selector, the filters row and four cards) and the preview panel.
Item {
    id: root

    readonly property real windowHeight: root.Window.window ? root.Window.window.height : 720

    objectName: "invoicesPageShimmer"

    component CardShimmer: Rectangle {
        implicitHeight: 170
        radius: Theme.cardRadius
        color: Theme.card

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: Theme.spacingL
            spacing: Theme.spacingS

            RowLayout {
                Layout.fillWidth: true

                ShimmerLineWidget {
                    Layout.preferredHeight: Theme.spacingL
                    Layout.preferredWidth: 160
                }
                Item {
                    Layout.fillWidth: true
                }
                ShimmerLineWidget {
                    Layout.preferredHeight: 12
                    Layout.preferredWidth: 90
                }
            }
            ShimmerLineWidget {
                Layout.preferredHeight: 14
                Layout.preferredWidth: 70
            }
            ShimmerLineWidget {
                Layout.preferredHeight: 12
                Layout.preferredWidth: 200
            }
            ShimmerContainer {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: 48
                Layout.preferredWidth: 180
                cornerRadius: Theme.largeRadius
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.pagePadding
        spacing: Theme.spacingL

        RowLayout {
            Layout.fillWidth: true

            ShimmerLineWidget {
                Layout.preferredHeight: 28
                Layout.preferredWidth: 160
            }
            Item {
                Layout.fillWidth: true
            }
            Rectangle {
                Layout.preferredHeight: 56
                Layout.preferredWidth: 256
                radius: Theme.cardRadius
                color: Theme.card

                Column {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.spacingL
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.spacingS

                    ShimmerLineWidget {
                        width: 140
                        height: 12
                    }
                    ShimmerLineWidget {
                        width: 90
                        height: 10
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingL

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 400
                spacing: Theme.spacingM

                ShimmerBoxWidget {
                    Layout.preferredHeight: 56
                    Layout.preferredWidth: 360
                    boxHeight: 56
                    boxWidth: 360
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingS

                    ShimmerCircleWidget {
                        diameter: 20
                    }
                    ShimmerLineWidget {
                        Layout.preferredHeight: 12
                        Layout.preferredWidth: 140
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    ShimmerLineWidget {
                        Layout.preferredHeight: 12
                        Layout.preferredWidth: 50
                    }
                    ShimmerLineWidget {
                        Layout.preferredHeight: 12
                        Layout.preferredWidth: 50
                    }
                }
                Repeater {
                    model: 4

                    CardShimmer {
                        Layout.fillWidth: true
                    }
                }
            }

            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.preferredHeight: root.windowHeight - 220
                Layout.preferredWidth: 560
                clip: true
                radius: Theme.cardRadius
                color: Theme.card

                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: Theme.spacingL
                    spacing: Theme.spacingM

                    ShimmerContainer {
                        width: 500
                        height: 650
                        cornerRadius: Theme.cardRadius
                    }
                    ShimmerLineWidget {
                        width: 220
                        height: 14
                    }
                    ShimmerLineWidget {
                        width: 160
                        height: 12
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }
}
