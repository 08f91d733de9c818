import QtQuick
import QtQuick.Layouts
import Tavrix

// The post form in its dialog: the post's text and "Create post", or "Edit" for a post being
// changed. It closes once the post is stored; a post the backend refuses keeps its text here,
// and a toast gives the reason.
Item {
    id: root

    property bool isEdit: false
    property string initialContent
    property string postId
    property string content

    readonly property NewsFeedController controller: Controllers.newsFeed

    signal closeRequested

    function submit(): void {
        postField.input.focus = false;
        if (!form.saveAndValidate())
            return;
        if (root.isEdit)
            root.controller.onEditPostEvent(root.content, root.postId);
        else
            root.controller.onAddNewPostEvent(root.content);
    }

    objectName: "postForm"
    implicitHeight: column.implicitHeight + 2 * Theme.spacingXl

    Component.onCompleted: root.content = root.initialContent

    Connections {
        function onPostRequestFinished(): void {
            root.closeRequested();
        }

        target: root.controller
    }

    TavrixFormKey {
        id: form
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.margins: Theme.spacingXl
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: Theme.spacingXxl

        RegularTextField {
            id: postField

            objectName: "postField"
            Layout.fillWidth: true
            form: form
            //% "Write your post here..."
            hint: qsTrId("write_your_post_here")
            maxCharacters: root.controller.maxPostCharacters
            maxLines: 8
            name: "post"
            surfaceColor: Theme.card
            text: root.content
            validator: FormValidators.required()
            onEdited: text => root.content = text
        }

        TavrixPrimaryButton {
            objectName: "postSubmitButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: Theme.buttonHeight
            kind: PrimaryButtonType.Unfocus
            //% "Edit"
            label: root.isEdit ? qsTrId("edit") : qsTrId("create_post")
            loading: root.controller.state.isLoading
            // At least 180 wide, wider where the language's words need it.
            showsWholeLabel: true
            onTapRequested: root.submit()
        }
    }
}
