import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The action button of every form and dialog. While `loading` it ignores taps and shows a
// progress indicator in place of the label. The label is one line, cut with an ellipsis; with
// `showsWholeLabel` (a label that reports a state, which must be read whole) the button is as
// wide as its label, and where it is given less width the label wraps and the button grows
// taller.
KitButton {
    id: root

    property int kind: PrimaryButtonType.Focus
    property string label
    property bool loading: false
    // Draws a focus button with the accent gradient; no effect on an unfocus button.
    property bool gradient: false
    // An optional leading icon (a file under qrc:/Tavrix/), tinted in the text colour.
    property string iconFile
    property bool showsWholeLabel: false

    readonly property color textColor: PrimaryButtonType.text(root.kind)
    readonly property bool showsGradient: root.gradient && root.kind === PrimaryButtonType.Focus
    readonly property real iconRoom: root.iconFile.length > 0 ? 28 : 0

    implicitWidth: root.showsWholeLabel ? Math.max(180, caption.implicitWidth + root.iconRoom + 48) : 180
    implicitHeight: root.showsWholeLabel ? Math.max(56, caption.height + 24) : 56
    hoverEnabled: true
    enabled: !root.loading
    focusPolicy: Qt.StrongFocus
    Accessible.name: root.label
    text: root.label

    acceptsTaps: !root.loading

    GradientBox {
        id: fill

        anchors.fill: parent
        radius: 16
        showsGradient: root.showsGradient
        fillColor: PrimaryButtonType.background(root.kind, root.hovered)
    }
    Rectangle {
        anchors.fill: parent
        radius: fill.radius
        color: PrimaryButtonType.overlay(root.kind)
        visible: root.pressed
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: fill.radius + 3
        color: "transparent"
        border.width: 2
        border.color: Theme.focusBorder
        visible: root.visualFocus
    }

    Row {
        id: row

        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 48)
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
            id: caption

            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.width - 48 - root.iconRoom)
            text: root.label
            font: Theme.displayMediumStrong
            color: root.textColor
            elide: root.showsWholeLabel ? Text.ElideNone : Text.ElideRight
            maximumLineCount: root.showsWholeLabel ? 4 : 1
            wrapMode: root.showsWholeLabel ? Text.Wrap : Text.NoWrap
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
