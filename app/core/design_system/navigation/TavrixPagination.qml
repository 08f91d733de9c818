pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// Moves through the pages of a long list. Shows nothing for one page or none; every tap asks for a
// page through `pageRequested`.
Item {
    id: root

    property int currentPage: 1
    property int totalPages: 0
    property string previousLabel
    property string nextLabel

    readonly property var entries: KitRules.paginationEntries(root.currentPage, root.totalPages)

    signal pageRequested(int page)

    implicitWidth: root.totalPages > 1 ? Math.min(row.implicitWidth, 900) : 0
    implicitHeight: root.totalPages > 1 ? 40 : 0
    visible: root.totalPages > 1

    Flickable {
        anchors.fill: parent
        contentWidth: row.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: row

            spacing: 0

            PaginationButton {
                label: root.previousLabel
                minimumWidth: 90
                enabled: root.currentPage > 1
                onTapRequested: root.pageRequested(root.currentPage - 1)
            }
            Item {
                width: 12
                height: 1
            }
            Repeater {
                model: root.entries

                delegate: Row {
                    id: place

                    required property int modelData

                    PaginationButton {
                        label: String(place.modelData)
                        minimumWidth: 40
                        selected: place.modelData === root.currentPage
                        visible: place.modelData > 0
                        onTapRequested: root.pageRequested(place.modelData)
                    }
                    Text {
                        width: 40
                        height: 40
                        text: "..."
                        font: Theme.displayMediumStrong
                        color: Theme.muted
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        visible: place.modelData === 0
                    }
                    Item {
                        width: 10
                        height: 1
                    }
                }
            }
            Item {
                width: 2
                height: 1
            }
            PaginationButton {
                label: root.nextLabel
                minimumWidth: 90
                enabled: root.currentPage < root.totalPages
                onTapRequested: root.pageRequested(root.currentPage + 1)
            }
        }
    }
}
