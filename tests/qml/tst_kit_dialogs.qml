import QtQuick
import QtTest
import Tavrix
import "item_search.js" as ItemSearch

// The dialog helper and the two alerts, opened over this window (800 × 600).
Item {
    id: root

    width: 800
    height: 600

    TestCase {
        id: testCase

        name: "KitDialogs"
        when: windowShown

        Component {
            id: closableContent

            Item {
                id: content

                signal closeRequested

                Text {
                    text: "Reset your password"
                    color: "white"
                }
                TavrixPrimaryButton {
                    objectName: "closeFromInside"
                    anchors.centerIn: parent
                    label: "Done"
                    onTapRequested: content.closeRequested()
                }
            }
        }

        // A form taller than its share of the window, with its action at the bottom.
        Component {
            id: tallContent

            Item {
                property int presses: 0

                implicitHeight: 400

                TavrixPrimaryButton {
                    objectName: "bottomAction"
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: 56
                    label: "Continue"
                    width: 180
                    onTapRequested: parent.presses += 1
                }
            }
        }

        Component {
            id: viewComponent

            Item {
                width: 400
                height: 300
            }
        }

        Component {
            id: oneButtonAlert

            SimpleAlertDialogWithOneButton {
                title: "Sent"
                text: "Check your e-mail."
                buttonText: "OK"
            }
        }

        Component {
            id: twoButtonAlert

            SimpleAlertDialogWithTwoButtons {
                title: "Are you sure you want to log out?"
                text: "You will need to sign in again."
                cancelText: "Cancel"
                confirmText: "Confirm"
                kind: ModalTypes.Warning
            }
        }

        Component {
            id: boundOpenerComponent

            BoundDialogOpener {}
        }

        Component {
            id: spyComponent

            SignalSpy {}
        }

        function find(item: Item, matches: var): Item {
            return ItemSearch.find(item, matches);
        }
        function findText(item: Item, text: string): Item {
            return find(item, candidate => candidate.text === text);
        }
        function findAction(item: Item, label: string): Item {
            return find(item, candidate => candidate.label === label && candidate.textColor !== undefined);
        }
        function spy(target: QtObject, signalName: string): SignalSpy {
            return createTemporaryObject(spyComponent, testCase, {
                "target": target,
                "signalName": signalName
            });
        }

        // Opens `content` through the helper; returns the dialog and the helper's promise state.
        function openDialog(options: var): var {
            const result = {
                "dialog": null,
                "settled": false
            };
            const settings = Object.assign({
                "opened": dialog => result.dialog = dialog
            }, options);
            TavrixDialogHandler.showDialogTavrix(root, closableContent, settings).then(() => result.settled = true);
            tryVerify(() => result.dialog !== null && result.dialog.opened);
            return result;
        }

        function test_helperSizesTheDialogByTheWindow_data(): var {
            return [
                {
                    "tag": "defaults: 0.4 of the width, 0.8 of the height",
                    "options": {},
                    "width": 320,
                    "height": 480
                },
                {
                    "tag": "password reset: 0.3 by 0.35",
                    "options": {
                        "widthMultiplier": 0.3,
                        "heightMultiplier": 0.35
                    },
                    "width": 240,
                    "height": 210
                },
                {
                    "tag": "height only",
                    "options": {
                        "heightMultiplier": 0.4
                    },
                    "width": 320,
                    "height": 240
                }
            ];
        }

        function test_helperSizesTheDialogByTheWindow(data: var): void {
            const opened = openDialog(data.options);
            const dialog = opened.dialog;
            compare(dialog.width, data.width);
            compare(dialog.height, data.height);
            // Centred in the window, showing the caller's view.
            compare(dialog.x, (root.width - data.width) / 2);
            compare(dialog.y, (root.height - data.height) / 2);
            verify(findText(dialog.contentItem, "Reset your password") !== null);
            verify(!opened.settled);
            dialog.close();
            tryVerify(() => opened.settled);
        }

        // A view asking for more height than its share gets it, up to the window less a margin;
        // the rest scrolls with the wheel, behind a scroll bar, and its action can be pressed.
        function test_contentThatDoesNotFitGrowsTheDialogThenScrolls_data(): var {
            return [
                {
                    "tag": "fits once grown",
                    "contentHeight": 400,
                    "height": 400,
                    "scrolls": false
                },
                {
                    "tag": "taller than the window",
                    "contentHeight": 900,
                    "height": 600 - 48,
                    "scrolls": true
                }
            ];
        }

        function test_contentThatDoesNotFitGrowsTheDialogThenScrolls(data: var): void {
            let dialog = null;
            TavrixDialogHandler.showDialogTavrix(root, tallContent, {
                "heightMultiplier": 0.35,
                "widthMultiplier": 0.3,
                "opened": opened => {
                    dialog = opened;
                }
            });
            tryVerify(() => dialog !== null && dialog.opened);
            const view = find(dialog.contentItem, candidate => candidate.presses !== undefined);
            view.implicitHeight = data.contentHeight;
            tryCompare(dialog, "height", data.height);
            const area = find(dialog.contentItem, candidate => candidate.contentY !== undefined);
            const bar = find(dialog.contentItem, candidate => candidate.policy !== undefined && candidate.size !== undefined);
            compare(bar !== null && bar.visible, data.scrolls);

            const action = find(dialog.contentItem, candidate => candidate.objectName === "bottomAction");
            const below = () => action.mapToItem(dialog.contentItem, 0, action.height).y > dialog.height + 1;
            for (let turn = 0; turn < 20 && below(); ++turn) {
                const before = area.contentY;
                mouseWheel(dialog.contentItem, dialog.width / 2, dialog.height / 2, 0, -120);
                // The wheel's scroll is animated: wait until it has moved and come to rest.
                tryVerify(() => area.contentY > before && !area.moving, 2000);
            }
            compare(area.contentY > 0, data.scrolls);
            verify(action.mapToItem(dialog.contentItem, 0, action.height).y <= dialog.height + 1);
            mouseClick(action);
            compare(view.presses, 1);
            dialog.close();
            tryVerify(() => !dialog.visible);
        }

        function test_helperSettlesWhenTheViewInsideClosesTheDialog(): void {
            const opened = openDialog({});
            const done = find(opened.dialog.contentItem, candidate => candidate.objectName === "closeFromInside");
            verify(done !== null);
            mouseClick(done);
            tryVerify(() => opened.settled);
            verify(!opened.dialog || !opened.dialog.visible);
        }

        function test_helperDialogClosesOnATapOutside(): void {
            const opened = openDialog({});
            mouseClick(root, 10, 10);
            tryVerify(() => opened.settled);
        }

        function test_helperDialogClosesOnEscape(): void {
            const opened = openDialog({});
            keyClick(Qt.Key_Escape);
            tryVerify(() => opened.settled);
        }

        function test_helperSettlesWhenTheViewThatOpenedTheDialogGoesAway(): void {
            failOnWarning(/TavrixDialogHandler/);
            const view = createTemporaryObject(viewComponent, root);
            let dialog = null;
            let settled = false;
            TavrixDialogHandler.showDialogTavrix(view, closableContent, {
                "opened": opened => dialog = opened
            }).then(() => settled = true);
            tryVerify(() => dialog !== null && dialog.opened);
            view.destroy();
            tryVerify(() => settled);
        }

        function test_helperShowsAComponentOfABoundFile(): void {
            failOnWarning(/bound component/);
            const opener = createTemporaryObject(boundOpenerComponent, root);
            let dialog = null;
            opener.open({
                "opened": opened => dialog = opened
            });
            tryVerify(() => dialog !== null && dialog.opened);
            verify(findText(dialog.contentItem, "Opened from a bound file") !== null);
            dialog.close();
            tryVerify(() => !dialog.visible);
        }

        function test_helperRefusesWithoutAView(): void {
            let refused = "";
            TavrixDialogHandler.showDialogTavrix(root, null, {}).catch(reason => refused = reason);
            tryVerify(() => refused.length > 0);
        }

        function test_oneButtonAlertShowsItsTextsAndClosesOnItsButton(): void {
            const alert = createTemporaryObject(oneButtonAlert, root);
            const taps = spy(alert, "buttonTapped");
            alert.open();
            tryVerify(() => alert.opened);
            verify(findText(alert.contentItem, "Sent") !== null);
            verify(findText(alert.contentItem, "Check your e-mail.") !== null);

            mouseClick(findAction(alert.contentItem, "OK"));
            compare(taps.count, 1);
            tryVerify(() => !alert.visible);
        }

        function test_oneButtonAlertWithoutButtonTextHasNoAction(): void {
            const alert = createTemporaryObject(oneButtonAlert, root, {
                "buttonText": ""
            });
            alert.open();
            tryVerify(() => alert.opened);
            verify(find(alert.contentItem, candidate => candidate.label !== undefined && candidate.textColor !== undefined) === null);
        }

        function test_oneButtonAlertLeftOpenWhenTheCallerHandlesTheButton(): void {
            const alert = createTemporaryObject(oneButtonAlert, root, {
                "closesOnButton": false
            });
            const taps = spy(alert, "buttonTapped");
            alert.open();
            tryVerify(() => alert.opened);
            mouseClick(findAction(alert.contentItem, "OK"));
            compare(taps.count, 1);
            verify(alert.opened);
        }

        function test_alertClosesOnEscape_data(): var {
            return [
                {
                    "tag": "one button",
                    "alert": oneButtonAlert
                },
                {
                    "tag": "two buttons",
                    "alert": twoButtonAlert
                }
            ];
        }

        function test_alertClosesOnEscape(data: var): void {
            const alert = createTemporaryObject(data.alert, root);
            alert.open();
            tryVerify(() => alert.opened);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !alert.visible);
        }

        function test_twoButtonAlertShowsItsTextsInOrder(): void {
            const alert = createTemporaryObject(twoButtonAlert, root);
            alert.open();
            tryVerify(() => alert.opened);
            verify(findText(alert.contentItem, "Are you sure you want to log out?") !== null);
            verify(findText(alert.contentItem, "You will need to sign in again.") !== null);
            const cancel = findAction(alert.contentItem, "Cancel");
            const confirm = findAction(alert.contentItem, "Confirm");
            verify(cancel !== null && confirm !== null);
            // Cancel comes first, then confirm.
            verify(cancel.mapToItem(null, 0, 0).x < confirm.mapToItem(null, 0, 0).x);
        }

        function test_twoButtonAlertResults_data(): var {
            return [
                {
                    "tag": "cancel closes by itself",
                    "action": "Cancel",
                    "cancelCloses": true,
                    "cancels": 1,
                    "confirms": 0,
                    "staysOpen": false
                },
                {
                    "tag": "cancel handled by the caller",
                    "action": "Cancel",
                    "cancelCloses": false,
                    "cancels": 1,
                    "confirms": 0,
                    "staysOpen": true
                },
                {
                    "tag": "confirm leaves closing to its handler",
                    "action": "Confirm",
                    "cancelCloses": true,
                    "cancels": 0,
                    "confirms": 1,
                    "staysOpen": true
                }
            ];
        }

        function test_twoButtonAlertResults(data: var): void {
            const alert = createTemporaryObject(twoButtonAlert, root, {
                "cancelCloses": data.cancelCloses
            });
            const cancels = spy(alert, "cancelTapped");
            const confirms = spy(alert, "confirmTapped");
            alert.open();
            tryVerify(() => alert.opened);

            mouseClick(findAction(alert.contentItem, data.action));
            compare(cancels.count, data.cancels);
            compare(confirms.count, data.confirms);
            if (data.staysOpen) {
                verify(alert.opened);
                alert.close();
            }
            tryVerify(() => !alert.visible);
        }
    }
}
