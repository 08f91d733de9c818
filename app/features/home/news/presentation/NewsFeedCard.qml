import QtQuick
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

    // Placed by bindings too: the name and the date wrap in a narrow column rather than lose
    // their ends (a date's year or day), and the card's height follows their lines at once.
    Item {
        id: header

        anchors.left: parent.left
        anchors.margins: Theme.spacingL
        anchors.right: parent.right
        anchors.top: parent.top
        implicitHeight: Math.max(picture.height, names.implicitHeight, options.visible ? options.implicitHeight : 0)

        TavrixImageNetwork {
            id: picture

            anchors.verticalCenter: parent.verticalCenter
            address: root.imageUrl
            clipRadius: 17
            height: 34
            width: 34
        }
        Column {
            id: names

            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacingXxs
            width: header.width - x - (options.visible ? options.width + Theme.spacingM : 0)
            x: picture.width + Theme.spacingM

            Text {
                objectName: "newsAuthor"
                color: Theme.text
                font: Theme.displayMedium
                text: root.adminName
                textFormat: Text.PlainText
                width: names.width
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "newsDate"
                color: Theme.bodySmallColor
                font: Theme.bodySmall
                text: root.dateText
                textFormat: Text.PlainText
                width: names.width
                wrapMode: Text.Wrap
            }
        }
        OptionButtonsWidget {
            id: options

            objectName: "newsOptions"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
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
