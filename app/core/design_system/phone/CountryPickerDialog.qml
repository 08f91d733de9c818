pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The phone field's country list: a search box over every country, in a dialog 70 % of the
// window's height.
KitModalPopup {
    id: root

    signal countryChosen(string regionCode)

    width: Math.min(480, (root.parent ? root.parent.width : 480) - 40)
    height: (root.parent ? root.parent.height : 600) * 0.7
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onAboutToShow: countries.filterText = ""

    CountryListModel {
        id: countries
    }

    Column {
        anchors.fill: parent
        spacing: 12

        Rectangle {
            width: parent.width
            height: 44
            radius: 10
            color: Theme.raised

            KitIcon {
                id: searchIcon

                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                file: "kit_search.svg"
                color: Theme.text
                size: 18
            }
            TextField {
                id: search

                anchors.left: searchIcon.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: countries.filterText
                font: Theme.titleMedium
                color: Theme.text
                background: Item {}
                Accessible.name: qsTrId("search")
                onTextEdited: countries.filterText = search.text

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("search")
                    font: Theme.font(13, 400)
                    color: Theme.text
                    visible: search.text.length === 0
                }
            }
        }

        Item {
            width: parent.width
            height: parent.height - 56

            ListView {
                id: list

                anchors.fill: parent
                clip: true
                model: countries

                delegate: AbstractButton {
                    id: entry

                    required property string regionCode
                    required property string name
                    required property string dialCode
                    required property url flag

                    width: list.width
                    height: 56
                    hoverEnabled: true
                    Accessible.name: entry.name
                    onClicked: root.countryChosen(entry.regionCode)

                    background: Rectangle {
                        color: entry.hovered ? Theme.hoverTint : "transparent"
                    }

                    contentItem: Row {
                        spacing: 12

                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 40
                            height: 30
                            source: entry.flag
                            sourceSize.width: 40
                            sourceSize.height: 30
                            fillMode: Image.PreserveAspectFit
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter

                            Text {
                                text: entry.name
                                font: Theme.font(16, 600)
                                color: Theme.text
                            }
                            Text {
                                text: entry.dialCode
                                font: Theme.font(13, 400)
                                color: Theme.text
                            }
                        }
                    }
                }
            }
            Text {
                anchors.centerIn: parent
                text: qsTrId("no_countries_found")
                font: Theme.displayMedium
                color: Theme.text
                visible: countries.count === 0
            }
        }
    }
}
