import QtQuick
import QtQuick.Layouts
import Tavrix

// One post of the news feed: its author's picture, name and date, the options to edit or delete
// it, and its text. The text is the post's own, escaped; only its web and e-mail addresses are
// links.
Rectangle {
    id: root

    required property string content
    required property string adminName
    required property string imageUrl
    required property string dateText
    required property string postId
    required property string contentMarkup
    required property list<string> links
    property bool isRestricted: true

    signal editRequested
    signal deleteRequested
    signal linkRequested(string address)

    objectName: "newsCard:" + root.postId
    color: Theme.card
    // From bindings, not from a layout's polish: the list places its cards by their heights, and
    // a height known only after a polish makes it add and drop cards at its edge in turn.
    implicitHeight: header.implicitHeight + Theme.spacingM + contentText.implicitHeight +
                    2 * Theme.spacingL
    radius: Theme.cardRadius

    RowLayout {
        id: header

        anchors.left: parent.left
        anchors.margins: Theme.spacingL
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: Theme.spacingM

        TavrixImageNetwork {
            Layout.preferredHeight: 34
            Layout.preferredWidth: 34
            address: root.imageUrl
            clipRadius: 17
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingXxs

            Text {
                Layout.fillWidth: true
                color: Theme.text
                elide: Text.ElideRight
                font: Theme.displayMedium
                text: root.adminName
                textFormat: Text.PlainText
            }
            Text {
                objectName: "newsDate"
                Layout.fillWidth: true
                color: Theme.bodySmallColor
                elide: Text.ElideRight
                font: Theme.bodySmall
                text: root.dateText
                textFormat: Text.PlainText
            }
        }
        OptionButtonsWidget {
            objectName: "newsOptions"
            entries: [editEntry, deleteEntry]
            visible: !root.isRestricted

            MenuOptionItem {
                id: editEntry

                iconFile: "edit.svg"
                //% "Edit"
                text: qsTrId("edit")
                onTriggered: root.editRequested()
            }
            MenuOptionItem {
                id: deleteEntry

                iconFile: "bin.svg"
                //% "Delete"
                text: qsTrId("delete")
                onTriggered: root.deleteRequested()
            }
        }
    }

    Text {
        id: contentText

        objectName: "newsContent"
        anchors.left: parent.left
        anchors.margins: Theme.spacingL
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.topMargin: Theme.spacingM
        color: Theme.text
        font: Theme.displayMedium
        linkColor: Theme.labelBlue
        text: root.contentMarkup
        // Escaped by the model: the only markup is its own line breaks and link anchors.
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        onLinkActivated: link => root.linkRequested(root.links[Number(link)] ?? "")

        HoverHandler {
            cursorShape: contentText.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
}
