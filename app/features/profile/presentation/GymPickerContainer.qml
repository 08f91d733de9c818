import QtQuick
import QtQuick.Layouts
import Tavrix

// One gym of the list: logo, name and, when it is the current gym, a ticked box on the selected
// decoration.
TavrixTapCard {
    id: root

    property string name
    property string gymImagePath

    objectName: "gym:" + root.name
    accessibleName: root.name
    cornerRadius: Theme.selectableRadius
    implicitHeight: Theme.avatarSizeMedium + 2 * Theme.spacingS

    // The current gym on the translucent accent; the others on nothing.
    background: Rectangle {
        border.color: root.isSelected ? Theme.softAccentBorder : "transparent"
        border.width: root.isSelected ? Theme.borderWidth : 0
        color: "transparent"
        gradient: root.isSelected ? selectedFill : null
        radius: root.cornerRadius
    }

    Gradient {
        id: selectedFill

        orientation: Gradient.Horizontal

        GradientStop {
            color: Theme.softAccentStart
            position: 0
        }

        GradientStop {
            color: Theme.softAccentEnd
            position: 1
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingS
        anchors.rightMargin: Theme.spacingM
        spacing: Theme.spacingM

        // A circle.
        TavrixImageNetwork {
            Layout.preferredHeight: Theme.avatarSizeMedium
            Layout.preferredWidth: Theme.avatarSizeMedium
            address: root.gymImagePath
            clipRadius: Theme.avatarSizeMedium / 2
            fillMode: Image.PreserveAspectFit
        }

        Text {
            Layout.fillWidth: true
            color: Theme.text
            elide: Text.ElideRight
            font: Theme.itemTitle
            maximumLineCount: 2
            text: root.name
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
        }

        // The current gym's mark: it cannot be pressed, so it looks so.
        TavrixCheckBox {
            objectName: "currentGymMark"
            checked: true
            enabled: false
            visible: root.isSelected
        }
    }
}
