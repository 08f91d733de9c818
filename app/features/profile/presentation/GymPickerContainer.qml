import QtQuick
import QtQuick.Layouts
import Tavrix

// One gym of the list: logo, name and, when it is the current gym, a ticked box on the selected
// decoration.
Rectangle {
    id: root

    property string name
    property string gymImagePath
    property bool isSelected: false

    signal tapRequested

    objectName: "gym:" + root.name
    border.color: root.isSelected ? Theme.softAccentBorder : "transparent"
    border.width: root.isSelected ? Theme.borderWidth : 0
    color: "transparent"
    gradient: root.isSelected ? selectedFill : null
    implicitHeight: 80
    radius: Theme.selectableRadius
    Accessible.name: root.name
    Accessible.role: Accessible.Button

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
        anchors.leftMargin: 8
        anchors.rightMargin: 12
        spacing: 12

        TavrixImageNetwork {
            Layout.preferredHeight: 64
            Layout.preferredWidth: 64
            address: root.gymImagePath
            clipRadius: 32
            fillMode: Image.PreserveAspectFit
        }

        Text {
            Layout.fillWidth: true
            color: Theme.text
            elide: Text.ElideRight
            font: Theme.font(16, Font.Medium)
            maximumLineCount: 2
            text: root.name
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
        }

        TavrixCheckBox {
            checked: true
            visible: root.isSelected
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapRequested()
    }
}
