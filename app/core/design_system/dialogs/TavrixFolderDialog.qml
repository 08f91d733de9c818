pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Tavrix

// The kit's folder dialog: the folder the person is in with its sub-folders, and a path field.
// The path field always shows what "Open" chooses: the folder the person is in, the sub-folder
// they clicked in the list (or picked with the arrow keys), or the path they typed; an empty
// folder can be chosen too. Enter in the path field goes to the folder typed; a path that names no
// folder is said under the field and chooses nothing. A double-click on a sub-folder, or Enter on
// the one picked, goes into it; the arrow button goes to the folder above the one listed. As in
// the desktop's own dialogs, Ctrl+L selects the path field and typing at the list starts a path
// there. The answer is one of `chosen`, `cancelled` (Cancel or Escape) and `closedUnanswered`
// (closed any other way).
KitModalPopup {
    id: root

    property string title
    // Where it opens.
    property url startFolder
    // The folder the person is in.
    readonly property url currentFolder: dialogState.currentFolder
    // The sub-folder clicked since the last change of folder; empty when none.
    readonly property string clickedName: dialogState.clickedName
    // The path field names no folder, which is said under it.
    readonly property bool isPathRefused: dialogState.isPathRefused
    // The person has answered since the dialog last opened.
    readonly property bool hasAnswered: dialogState.hasAnswered

    signal chosen(url folder)
    signal cancelled
    signal closedUnanswered

    function goTo(folder: url): void {
        dialogState.currentFolder = folder;
        dialogState.clickedName = "";
        dialogState.isPathRefused = false;
        pathField.text = FolderPaths.displayPath(folder);
    }
    // The sub-folder `name` of the folder listed is picked, and the path field says so.
    function pick(name: string): void {
        dialogState.clickedName = name;
        dialogState.isPathRefused = false;
        pathField.text = FolderPaths.displayPath(FolderPaths.chosenFolder(dialogState.currentFolder, name));
    }
    // What the person types is a path of their own: no sub-folder stays picked.
    function pathTyped(): void {
        dialogState.clickedName = "";
        dialogState.isPathRefused = false;
    }
    // The path field with its text selected, ready to be typed over.
    function selectPathField(): void {
        pathField.selectAll();
    }
    // A character typed at the list starts a path in the path field, where the rest of the
    // typing goes on.
    function startPath(typed: string): void {
        pathField.text = typed;
        root.pathTyped();
        pathField.focusAtEnd();
    }
    function goToTyped(): bool {
        const folder = FolderPaths.existingFolder(pathField.text, dialogState.currentFolder);
        if (!FolderPaths.isFolder(folder)) {
            dialogState.isPathRefused = true;
            return false;
        }
        root.goTo(folder);
        return true;
    }
    function choose(): void {
        // The folder the path field shows; when it names none (typed so, or removed meanwhile by
        // someone else), that is said and the dialog stays.
        const folder = FolderPaths.existingFolder(pathField.text, dialogState.currentFolder);
        if (!FolderPaths.isFolder(folder)) {
            dialogState.isPathRefused = true;
            return;
        }
        dialogState.hasAnswered = true;
        root.close();
        root.chosen(folder);
    }
    function cancel(): void {
        dialogState.hasAnswered = true;
        root.close();
        root.cancelled();
    }
    // The row of the clicked sub-folder in the list; -1 when none.
    function clickedRow(): int {
        for (let row = 0; row < folders.count; ++row) {
            if (folders.get(row, "fileName") === dialogState.clickedName)
                return row;
        }
        return -1;
    }
    // Enter goes into the sub-folder picked, if any.
    function enterPicked(): void {
        if (root.clickedRow() >= 0)
            root.goTo(FolderPaths.chosenFolder(dialogState.currentFolder, dialogState.clickedName));
    }
    // The arrow keys pick the sub-folder `step` rows away from the one picked (the first or the
    // last when none is).
    function pickNext(step: int): void {
        if (folders.count === 0)
            return;
        const row = root.clickedRow();
        const next = row < 0 ? (step > 0 ? 0 : folders.count - 1) : Math.max(0, Math.min(folders.count - 1, row + step));
        root.pick(folders.get(next, "fileName"));
        folderList.positionViewAtIndex(next, ListView.Contain);
    }

    focus: true
    width: Math.min(640, (root.parent ? root.parent.width : 640) - 2 * Theme.spacingXxl)
    height: Math.min(480, (root.parent ? root.parent.height : 480) - 2 * Theme.spacingXxl)
    padding: Theme.spacingXl
    // Escape is a cancel of its own (below): every way out gives an answer.
    closePolicy: Popup.NoAutoClose
    surfaceColor: Theme.card
    surfaceRadius: Theme.largeRadius
    surfaceName: "folderDialogFrame"

    onAboutToShow: {
        dialogState.hasAnswered = false;
        root.goTo(root.startFolder);
        folderList.forceActiveFocus();
    }
    onClosed: {
        if (!dialogState.hasAnswered)
            root.closedUnanswered();
    }

    // The dialog's own state: only its functions change it; others read it above.
    QtObject {
        id: dialogState

        property url currentFolder: root.startFolder
        property string clickedName: ""
        property bool isPathRefused: false
        property bool hasAnswered: false
    }

    // Escape wherever the keyboard focus is in the dialog, also in the path field.
    Shortcut {
        enabled: root.opened
        sequence: "Esc"
        onActivated: root.cancel()
    }

    Shortcut {
        enabled: root.opened
        sequence: "Ctrl+L"
        onActivated: root.selectPathField()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingM

        Text {
            Layout.fillWidth: true
            color: Theme.text
            elide: Text.ElideRight
            font: Theme.bodyLargeStrong
            text: root.title
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingS

            TavrixIconButton {
                objectName: "folderUpButton"
                //% "Folder above"
                accessibleName: qsTrId("folder_above")
                glyph: "↑"
                onTapRequested: root.goTo(FolderPaths.parentFolder(dialogState.currentFolder))
            }

            RegularTextField {
                id: pathField

                objectName: "folderPathField"
                Layout.fillWidth: true
                name: "folder_path"
                surfaceColor: Theme.card
                onEdited: root.pathTyped()
                onSubmitted: root.goToTyped()
            }
        }

        Text {
            objectName: "folderPathRefused"
            Layout.fillWidth: true
            color: Theme.error
            font: Theme.errorFont
            //% "There is no folder at this path."
            text: qsTrId("no_folder_at_path")
            visible: dialogState.isPathRefused
            wrapMode: Text.Wrap
        }

        ListView {
            id: folderList

            objectName: "folderList"
            Layout.fillHeight: true
            Layout.fillWidth: true
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            focus: true
            activeFocusOnTab: true
            // Nothing is picked until the person picks it: no current row of its own.
            keyNavigationEnabled: false
            Keys.onUpPressed: root.pickNext(-1)
            Keys.onDownPressed: root.pickNext(1)
            Keys.onReturnPressed: root.enterPicked()
            Keys.onEnterPressed: root.enterPicked()
            Keys.onPressed: event => {
                const isPrintable = event.text.length > 0 && event.text.charCodeAt(0) >= 32 && event.text !== "\u007f";
                if (!isPrintable || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)))
                    return;
                root.startPath(event.text);
                event.accepted = true;
            }

            ScrollBar.vertical: TavrixScrollBar {}

            model: FolderListModel {
                id: folders

                folder: dialogState.currentFolder
                showDirsFirst: true
                showFiles: false
                sortCaseSensitive: false
            }

            // An empty list is no fault: the folder shown can be chosen all the same.
            Text {
                objectName: "folderHasNoSubfolders"
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.spacingXl
                color: Theme.muted
                font: Theme.bodyMedium
                horizontalAlignment: Text.AlignHCenter
                //% "This folder has no sub-folders."
                text: qsTrId("folder_has_no_subfolders")
                visible: folders.status === FolderListModel.Ready && folders.count === 0
                wrapMode: Text.Wrap
            }

            delegate: Rectangle {
                id: entry

                required property string fileName
                required property url fileUrl
                readonly property bool isClicked: dialogState.clickedName === entry.fileName

                objectName: "folderEntry:" + entry.fileName
                width: ListView.view.width
                height: 40
                color: entry.isClicked ? Theme.withAlpha(Theme.focusButton, 60) : (area.containsMouse ? Theme.hoverTint : "transparent")
                radius: Theme.menuRadius

                Text {
                    anchors.fill: parent
                    anchors.leftMargin: Theme.spacingM
                    color: Theme.text
                    elide: Text.ElideRight
                    font: Theme.bodyMedium
                    text: entry.fileName
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                }

                MouseArea {
                    id: area

                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        root.pick(entry.fileName);
                        folderList.forceActiveFocus();
                    }
                    onDoubleClicked: root.goTo(entry.fileUrl)
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.spacingS

            TavrixTextButton {
                objectName: "folderCancelButton"
                //% "Cancel"
                label: qsTrId("cancel")
                onTapRequested: root.cancel()
            }

            TavrixTextButton {
                objectName: "folderOpenButton"
                //% "Open"
                label: qsTrId("open_folder")
                textColor: Theme.focusButton
                onTapRequested: root.choose()
            }
        }
    }
}
