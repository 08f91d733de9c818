import QtQuick
import Tavrix

// The card of one check-in: the member's round photo, the name, the check-in and check-out times
// (of both access levels) and, when asked for, the date. "Check in" and "Check out" read the same
// in every language.
Item {
    id: root

    // A check-in entry (a record or a map with its JSON field names).
    property var entry: ({})
    property bool showDate: false
    property color backgroundColor: Theme.halfPage

    readonly property string name: root.textOf("name")
    readonly property string timeIn: root.textOf("time_in")
    readonly property string timeOut: root.textOf("time_out")
    readonly property string levelTwoTitle: root.textOf("access_level_two_title")
    readonly property string levelTwoIn: root.textOf("time_in_access_level_two")
    readonly property string levelTwoOut: root.textOf("time_out_access_level_two")
    // A narrow card (today's check-ins in a small window) gives the photo and the margins less,
    // so that the times show whole: the time is what the desk reads.
    readonly property bool isCompact: card.width < 280
    readonly property real photoSize: root.isCompact ? 48 : 76
    readonly property real gap: root.isCompact ? 10 : 16
    readonly property string dateText: {
        const updated = root.entry ? root.entry.dateUpdated : undefined;
        const date = updated ? new Date(updated) : new Date();
        return KitRules.prettyDate(date, true);
    }

    // The width of the widest word of `text` in the font `metrics` measures.
    function widestWord(text: string, metrics: FontMetrics): real {
        let widest = 0;
        for (const word of text.split(/\s+/))
            widest = Math.max(widest, metrics.advanceWidth(word));
        return widest;
    }

    function textOf(field: string): string {
        const value = root.entry ? root.entry[field] : undefined;
        return value === undefined || value === null ? "" : String(value);
    }

    implicitWidth: 420
    implicitHeight: card.height + 12

    Rectangle {
        id: card

        x: 20
        width: root.width - 40
        height: Math.max(108, lines.implicitHeight + 24)
        radius: 16
        color: root.backgroundColor

        TavrixImageNetwork {
            id: photo

            anchors.left: parent.left
            anchors.leftMargin: root.gap
            anchors.verticalCenter: parent.verticalCenter
            width: root.photoSize
            height: root.photoSize
            address: root.textOf("image_path")
            fillMode: Image.PreserveAspectCrop
            clipRadius: root.photoSize / 2
        }

        Column {
            id: lines

            anchors.left: photo.right
            anchors.leftMargin: root.gap
            anchors.right: check.left
            anchors.rightMargin: root.isCompact ? root.gap : 12
            anchors.top: parent.top
            anchors.topMargin: 12
            spacing: 4

            // Two lines broken between words; a word wider than the line puts the name on one
            // line cut with "…" rather than split in the middle of the word.
            Text {
                id: nameText

                readonly property bool wordsFit: root.widestWord(root.name, nameMetrics) <= nameText.width

                objectName: "checkInName"
                width: parent.width
                text: root.name
                textFormat: Text.PlainText
                font: Theme.displayMediumStrong
                color: Theme.text
                wrapMode: nameText.wordsFit ? Text.WordWrap : Text.NoWrap
                maximumLineCount: nameText.wordsFit ? 2 : 1
                elide: Text.ElideRight

                FontMetrics {
                    id: nameMetrics

                    font: nameText.font
                }
            }
            // The times keep to the column, clear of the check mark.
            Text {
                objectName: "checkInTime"
                width: parent.width
                text: "Check in · " + root.timeIn
                textFormat: Text.PlainText
                font: Theme.titleSmall
                color: Theme.muted
                elide: Text.ElideRight
                visible: root.timeIn.length > 0
            }
            Text {
                objectName: "checkOutTime"
                width: parent.width
                text: "Check out · " + root.timeOut
                textFormat: Text.PlainText
                font: Theme.titleSmall
                color: Theme.muted
                elide: Text.ElideRight
                visible: root.timeOut.length > 0
            }
            Text {
                width: parent.width
                text: root.dateText
                textFormat: Text.PlainText
                font: Theme.bodySmallStrong
                color: Theme.muted
                elide: Text.ElideRight
                visible: root.showDate
            }
            Text {
                text: root.levelTwoTitle
                textFormat: Text.PlainText
                font: Theme.displayMediumStrong
                color: Theme.text
                visible: root.levelTwoTitle.length > 0
            }
            Row {
                visible: root.levelTwoIn.length > 0

                Text {
                    text: "Check in: "
                    font: Theme.font(Theme.bodySmall.pixelSize, 600)
                    color: Theme.labelBlue
                }
                Text {
                    text: root.levelTwoIn
                    textFormat: Text.PlainText
                    font: Theme.bodySmall
                    color: Theme.muted
                }
            }
            Row {
                visible: root.levelTwoOut.length > 0

                Text {
                    text: "Check out: "
                    font: Theme.font(Theme.bodySmall.pixelSize, 600)
                    color: Theme.labelBlue
                }
                Text {
                    text: root.levelTwoOut
                    textFormat: Text.PlainText
                    font: Theme.bodySmall
                    color: Theme.muted
                }
            }
        }

        TavrixIcon {
            id: check

            objectName: "checkInMark"
            anchors.right: parent.right
            anchors.rightMargin: root.isCompact ? root.gap : 20
            anchors.verticalCenter: parent.verticalCenter
            picture: TavrixIcons.checkFilled()
        }
    }
}
