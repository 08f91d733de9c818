import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavrix

// Route "/authentication": the logo block beside the sign-in area from 900 logical pixels up,
// the sign-in area alone, as wide as the window, below.
Rectangle {
    id: root

    readonly property bool isNarrow: ScreenTypeHelper.screenTypeOf(root.width) === ScreenTypeHelper.Mobile
    readonly property AuthenticationController controller: Controllers.authentication

    function clearFields(): void {
        emailField.text = "";
        passwordField.text = "";
        form.resetErrors();
    }

    function signIn(): void {
        if (form.saveAndValidate())
            root.controller.onSignInEvent(form.value("email"), form.value("password"));
    }

    objectName: "authenticationView"
    color: Theme.page

    // After a sign-out the next attempt starts with a fresh controller and empty fields.
    onControllerChanged: root.clearFields()

    Connections {
        function onClearFieldsRequested(): void {
            root.clearFields();
        }

        target: root.controller.state
    }

    TavrixFormKey {
        id: form
    }

    Component {
        id: resetPage

        ChangePasswordPage {}
    }

    // A window too short for the sign-in area scrolls it, with the wheel and its scroll bar, and
    // to the field or button the keyboard's focus moves to.
    Flickable {
        id: page

        readonly property real sideMargin: root.isNarrow ? Theme.narrowPagePadding : 0
        readonly property Item focusedItem: root.Window.activeFocusItem

        // Scrolls just far enough for all of `item` to be in sight (its top, if it is taller).
        function bringIntoView(item: Item): void {
            let up = item;
            while (up && up !== content)
                up = up.parent;
            if (!up)
                return;
            const box = item.mapToItem(content, 0, 0, item.width, item.height);
            const top = content.y + box.y - Theme.spacingL;
            const bottom = content.y + box.y + box.height + Theme.spacingL;
            let y = page.contentY;
            if (bottom > y + page.height)
                y = bottom - page.height;
            if (top < y)
                y = top;
            page.contentY = Math.max(0, Math.min(y, page.contentHeight - page.height));
        }

        objectName: "authenticationScroll"
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        contentHeight: content.y + content.height
        contentWidth: page.width
        ScrollBar.vertical: TavrixScrollBar {}
        onFocusedItemChanged: page.bringIntoView(page.focusedItem)

        RowLayout {
            id: content

            x: page.sideMargin
            y: page.sideMargin
            width: page.width - 2 * page.sideMargin
            height: Math.max(page.height - content.y, content.implicitHeight)
            spacing: 0

            Item {
                Layout.fillWidth: true
                visible: !root.isNarrow
            }

            RowLayout {
                objectName: "logoBlock"
                Layout.alignment: Qt.AlignVCenter
                spacing: Theme.spacingXxl
                visible: !root.isNarrow

                TavrixIcon {
                    picture: TavrixIcons.tavrixLogoIcon()
                }

                ColumnLayout {
                    spacing: Theme.spacingL

                    Text {
                        color: Theme.text
                        font: Theme.font(50, Theme.displayLarge.weight)
                        //% "Tavrix"
                        text: qsTrId("sign_in_title")
                    }

                    Text {
                        color: Theme.text
                        font: Theme.font(26, Font.Normal)
                        //% "Best gym management choice"
                        text: qsTrId("sign_in_tagline")
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                visible: !root.isNarrow
            }

            Rectangle {
                id: loginArea

                objectName: "loginArea"
                Layout.alignment: root.isNarrow ? Qt.AlignTop : Qt.AlignVCenter
                Layout.fillHeight: false
                Layout.fillWidth: root.isNarrow
                Layout.preferredHeight: loginColumn.implicitHeight + 2 * Theme.spacingL
                Layout.preferredWidth: root.isNarrow ? -1 : root.width * 0.3
                color: Theme.card
                radius: Theme.largeRadius

                ColumnLayout {
                    id: loginColumn

                    anchors.left: parent.left
                    anchors.leftMargin: Theme.cardPadding
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.cardPadding
                    anchors.top: parent.top
                    anchors.topMargin: Theme.spacingL
                    spacing: 0

                    Text {
                        Layout.fillWidth: true
                        color: Theme.text
                        font.bold: true
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyLarge.pixelSize
                        //% "Please enter your credentials below to access the administration panel for Tavrix"
                        text: qsTrId("sign_in_credentials_prompt")
                        wrapMode: Text.WordWrap
                    }

                    Item {
                        Layout.preferredHeight: Theme.spacingXxl
                    }

                    RegularTextField {
                        id: emailField

                        objectName: "emailField"
                        Layout.fillWidth: true
                        form: form
                        hint: "admin@example.com"
                        //% "Email"
                        label: qsTrId("email")
                        name: "email"
                        validator: FormValidators.compose([FormValidators.required(), FormValidators.email()])
                    }

                    Item {
                        Layout.preferredHeight: Theme.spacingM
                    }

                    RegularTextField {
                        id: passwordField

                        objectName: "passwordField"
                        Layout.fillWidth: true
                        form: form
                        //% "Password"
                        label: qsTrId("password")
                        name: "password"
                        obscure: true
                        validator: FormValidators.required()
                        onSubmitted: root.signIn()
                    }

                    Item {
                        Layout.preferredHeight: Theme.spacingXxl
                    }

                    Row {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: Theme.spacingXs

                        Text {
                            color: Theme.text
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            //% "Forgot password?"
                            text: qsTrId("forgot_password")
                        }

                        Text {
                            objectName: "pressHereLink"
                            color: Theme.link
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.underline: true
                            font.weight: Font.Light
                            //% "Press here"
                            text: qsTrId("press_here")

                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: TavrixDialogHandler.showDialogTavrix(root, resetPage, {
                                        "heightMultiplier": 0.35,
                                        "widthMultiplier": 0.3
                                    })
                            }
                        }
                    }

                    Item {
                        Layout.preferredHeight: Theme.spacingM
                    }

                    TavrixPrimaryButton {
                        objectName: "signInButton"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredHeight: Theme.buttonHeight
                        Layout.preferredWidth: Theme.buttonWidth
                        kind: PrimaryButtonType.Focus
                        //% "Sign in"
                        label: qsTrId("sign_in")
                        loading: root.controller.state.isLoading
                        onTapRequested: root.signIn()
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                visible: !root.isNarrow
            }
        }
    }
}
