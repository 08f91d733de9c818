pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// The first pane of the home page's middle column: the gym's posts, newest first, with the add
// button and each post's edit and delete menu for an administrator who may change news.
Item {
    id: root

    readonly property NewsFeedController controller: Controllers.newsFeed
    readonly property bool isRestricted: root.controller.isAdminRestrictedOnNews
    readonly property int count: root.controller.state.count
    // What the post form opens with: read once by the form when it is made.
    property bool formIsEdit: false
    property string formContent
    property string formPostId

    function openPostForm(isEdit: bool, content: string, postId: string): void {
        root.formIsEdit = isEdit;
        root.formContent = content;
        root.formPostId = postId;
        TavrixDialogHandler.showDialogTavrix(root, postForm, {
            "heightMultiplier": 0.4
        });
    }

    function confirmDelete(postId: string): void {
        deleteConfirmation.postId = postId;
        deleteConfirmation.open();
    }

    objectName: "newsPane"

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingM

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingXl
            Layout.rightMargin: Theme.spacingXl
            Layout.topMargin: Theme.spacingM

            Text {
                Layout.fillWidth: true
                color: Theme.text
                elide: Text.ElideRight
                font: Theme.bodyMedium
                //% "Gym news"
                text: qsTrId("gym_news")
            }
            TavrixIconButton {
                objectName: "addPostButton"
                //% "Create post"
                accessibleName: qsTrId("create_post")
                picture: TavrixIcons.add()
                visible: !root.isRestricted
                onTapRequested: root.openPostForm(false, "", "")
            }
        }

        Text {
            objectName: "noNewsOnFeed"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            Layout.maximumWidth: root.width - 2 * Theme.pagePadding
            color: Theme.text
            font: Theme.titleSmall
            horizontalAlignment: Text.AlignHCenter
            //% "Currently you don't have news on your feed.\nPlease come back later."
            text: qsTrId("no_news_on_feed")
            verticalAlignment: Text.AlignVCenter
            visible: root.count === 0
            wrapMode: Text.WordWrap
        }

        ListView {
            objectName: "newsList"
            Layout.fillHeight: true
            Layout.fillWidth: true
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: root.controller.state.posts
            spacing: Theme.spacingM
            visible: root.count > 0

            delegate: NewsFeedCard {
                id: card

                isRestricted: root.isRestricted
                width: ListView.view.width - 2 * Theme.spacingXl
                x: Theme.spacingXl
                onDeleteRequested: root.confirmDelete(card.postId)
                onEditRequested: root.openPostForm(true, card.content, card.postId)
                onLinkRequested: address => root.controller.onOpenLinkEvent(address)
            }
        }
    }

    Component {
        id: postForm

        AddOrEditPost {
            initialContent: root.formContent
            isEdit: root.formIsEdit
            postId: root.formPostId
        }
    }

    SimpleAlertDialogWithTwoButtons {
        id: deleteConfirmation

        property string postId

        objectName: "deletePostConfirmation"
        //% "Cancel"
        cancelText: qsTrId("cancel")
        //% "Continue"
        confirmText: qsTrId("continue")
        confirmTextColor: Theme.dangerText
        kind: ModalTypes.Warning
        //% "Are you sure you want to delete this post?"
        text: qsTrId("delete_post_confirmation")
        //% "Warning"
        title: qsTrId("warning")
        onConfirmTapped: {
            // The confirmation goes before the request is sent.
            deleteConfirmation.close();
            root.controller.onRemovePostEvent(deleteConfirmation.postId);
        }
    }
}
