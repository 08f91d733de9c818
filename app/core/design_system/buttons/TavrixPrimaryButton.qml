import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The action button of every form and dialog. While `loading` it ignores taps and shows a
// progress indicator in place of the label.
Button {
    id: root

    property int kind: PrimaryButtonType.Focus
    property string label
    property bool loading: false
    // Draws a focus button with the accent gradient; no effect on an unfocus button.
    property bool gradient: false
    // An optional leading icon (a file under qrc:/Tavrix/), tinted in the text colour.
    property string iconFile

    readonly property color textColor: PrimaryButtonType.text(root.kind)
    readonly property bool showsGradient: root.gradient && root.kind === PrimaryButtonType.Focus

    signal tapRequested

    implicitWidth: 180
    implicitHeight: 56
    leftPadding: 24
    rightPadding: 24
    hoverEnabled: true
    enabled: !root.loading
    focusPolicy: Qt.StrongFocus
    Accessible.name: root.label
    text: root.label

    onClicked: {
        if (!root.loading)
            root.tapRequested();
    }

    background: Rectangle {
        radius: 16
        color: root.showsGradient ? "transparent" : PrimaryButtonType.background(root.kind, root.hovered)
        gradient: root.showsGradient ? accent : null

        AccentGradient {
            id: accent
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: PrimaryButtonType.overlay(root.kind)
            visible: root.pressed
        }
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row

            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 8
            visible: !root.loading

            KitIcon {
                anchors.verticalCenter: parent.verticalCenter
                file: root.iconFile
                color: root.textColor
                size: 20
                visible: root.iconFile.length > 0
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, row.parent.width - (root.iconFile.length > 0 ? 28 : 0))
                text: root.label
                font: Theme.font(Theme.displayMedium.pixelSize, 700)
                color: root.textColor
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignHCenter
            }
        }

        KitSpinner {
            anchors.centerIn: parent
            width: 20
            height: 20
            color: root.textColor
            visible: root.loading
        }
    }
}
