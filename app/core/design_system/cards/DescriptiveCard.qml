import QtQuick
import Tavrix

// A statistic card: an icon box, the title, the value and an optional note.
GradientBox {
    id: root

    property string title
    property string value
    // The icon view inside the 56 × 56 box.
    property Component icon: null
    property color iconBoxColor: Theme.raised
    property color valueColor: Theme.text
    property string note
    property color titleColor: Theme.muted
    property color backgroundColor: Theme.card
    property color borderColor: "transparent"
    property real borderWidthValue: 2

    // A gradient (gradientStart, gradientEnd) wins over the background colour; both transparent
    // means none.
    readonly property bool hasGradient: root.gradientStart.a > 0 || root.gradientEnd.a > 0
    readonly property real titleLetterSpacing: 1.2
    // The room the title's letter spacing takes, whatever the size of its letters.
    readonly property real titleSpacing: root.titleLetterSpacing * root.title.length

    implicitWidth: 400
    implicitHeight: 90
    radius: 16
    fillColor: root.backgroundColor
    showsGradient: root.hasGradient
    gradientStart: "transparent"
    gradientEnd: "transparent"
    border.width: root.borderColor.a > 0 ? root.borderWidthValue : 0
    border.color: root.borderColor

    Rectangle {
        id: iconBox

        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 56
        height: 56
        radius: 12
        color: root.iconBoxColor

        Loader {
            anchors.centerIn: parent
            sourceComponent: root.icon
            active: root.icon !== null
        }
    }

    // The title's width at its full size.
    TextMetrics {
        id: titleMetrics

        font.family: Theme.fontFamily
        font.pixelSize: Theme.displayMedium.pixelSize
        font.weight: Theme.displayMedium.weight
        font.letterSpacing: root.titleLetterSpacing
        text: root.title
    }

    FontMetrics {
        id: titleLine

        font: titleMetrics.font
    }

    Column {
        anchors.left: iconBox.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            width: parent.width
            text: root.title
            font.family: Theme.fontFamily
            // Qt 6.4's fitting of a text's size to its width keeps the height of the unfitted
            // lines, so the size is chosen here: the letters scale, their spacing stays.
            font.pixelSize: Math.max(Theme.bodySmall.pixelSize, Math.min(Theme.displayMedium.pixelSize, Math.floor(Theme.displayMedium.pixelSize * (parent.width - 2 - root.titleSpacing) / Math.max(1, titleMetrics.advanceWidth - root.titleSpacing))))
            font.weight: Theme.displayMedium.weight
            font.letterSpacing: root.titleLetterSpacing
            // A line of the full size's height, so that the value stays in line with the cards
            // beside it whatever the size.
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(titleLine.height)
            color: root.titleColor
            elide: Text.ElideRight
            // A long title (Hungarian and Romanian run longest) gets smaller down to the size of
            // small body text to keep to one line, so that it does not push the value down out
            // of line with the cards beside it; only a title longer still takes a second line
            // rather than being cut.
            wrapMode: Text.WordWrap
            maximumLineCount: 2
        }
        Text {
            width: parent.width
            text: root.value
            font: Theme.headlineMedium
            color: root.valueColor
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            width: parent.width
            text: root.note
            font: Theme.bodySmall
            color: Theme.muted
            elide: Text.ElideRight
            maximumLineCount: 1
            visible: root.note.length > 0
        }
    }
}
