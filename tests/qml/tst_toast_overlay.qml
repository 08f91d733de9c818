import QtQuick
import QtTest
import Tavrix
import "item_search.js" as ItemSearch

// The toasts of the shared toast service as the root view draws them, in a window of 800 × 600
// on a white page: above an open modal dialog and its dim, and never in the way of its clicks.
Item {
    id: root

    width: 800
    height: 600

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    TestCase {
        id: testCase

        // Points where the toasts' boxes show their accent colour alone. The toast's box spans x
        // 416 to 766 from y 110, the warning's x 420 to 770 from y 30; the default dialog spans
        // x 240 to 560 and y 60 to 540, so both boxes cover part of its top right.
        readonly property point toastPoint: Qt.point(700, 115)
        readonly property point warningPoint: Qt.point(700, 35)
        readonly property point toastOverDialogPoint: Qt.point(500, 115)
        readonly property point warningOverDialogPoint: Qt.point(440, 84)
        // The dialog a test opened, closed after it.
        property var dialog: null

        name: "ToastOverlay"
        when: windowShown

        Component {
            id: overlayComponent

            ToastOverlay {
                anchors.fill: parent
            }
        }

        // A view counting the clicks on its top right corner, under the two toasts.
        Component {
            id: dialogContent

            Item {
                property int clicks: 0

                MouseArea {
                    x: 176
                    y: 0
                    width: 144
                    height: 120
                    onClicked: parent.clicks += 1
                }
            }
        }

        // A view taller than the window, which its dialog scrolls.
        Component {
            id: tallContent

            Item {
                implicitHeight: 1200
            }
        }

        Component {
            id: clickCounter

            MouseArea {
                property int clicks: 0

                anchors.fill: parent
                onClicked: clicks += 1
            }
        }

        function find(item: Item, matches: var): Item {
            return ItemSearch.find(item, matches);
        }

        function openDialog(): var {
            TavrixDialogHandler.showDialogTavrix(root, dialogContent, {
                "opened": opened => testCase.dialog = opened
            });
            tryVerify(() => testCase.dialog !== null && testCase.dialog.opened);
            return testCase.dialog;
        }

        // Shows the overlay with a toast and the warning; returns the items drawing them.
        function raiseToasts(): var {
            createTemporaryObject(overlayComponent, root);
            CustomSnackBar.init();
            CustomSnackBar.generatePersistentSnackBar("Warning", "Seems like you're out of internet connection.");
            CustomSnackBar.generateCustomSnackBar("Saved", "The member was saved.", SnackbarType.Success);
            const layer = find(root.Window.window.contentItem, item => item.objectName === "toastLayer");
            verify(layer !== null);
            const toast = find(layer, item => item.objectName === "toast");
            const warning = find(layer, item => item.objectName === "persistentToast");
            verify(toast !== null && warning !== null);
            // Faded in (the service shows a toast for 2.5 s).
            tryVerify(() => toast.opacity === 1);
            return {
                "layer": layer,
                "toast": toast,
                "warning": warning
            };
        }

        function isColourAt(image: var, point: point, colour: color): bool {
            return Qt.colorEqual(image.pixel(point.x, point.y), colour);
        }

        function cleanup(): void {
            if (dialog)
                dialog.close();
            tryVerify(() => !dialog || !dialog.visible);
            dialog = null;
            CustomSnackBar.removePersistentToast();
            // The toast goes by its own timer; the next test starts without it.
            tryVerify(() => !CustomSnackBar.hasToast, 5000);
        }

        function test_toastsDrawAboveAModalDialogAndItsDim(): void {
            const dialog = openDialog();
            const shown = raiseToasts();

            // In the window's popup overlay, stacked above everything else there: the dialog and
            // the dim it laid over the window.
            compare(shown.layer.parent, dialog.parent);
            const others = Array.from(dialog.parent.children).filter(item => item !== shown.layer);
            verify(others.length >= 2);
            for (const other of others)
                verify(shown.layer.z > other.z);

            const image = grabImage(root);
            if (screenshotFolder.length > 0)
                image.save(screenshotFolder + "/toast-over-dialog.png");
            // The page beside the dialog is dimmed; the toasts are not, over the dim nor over
            // the dialog.
            verify(!Qt.colorEqual(image.pixel(100, 300), "white"));
            verify(isColourAt(image, toastPoint, "#03C04A"));
            verify(isColourAt(image, toastOverDialogPoint, "#03C04A"));
            verify(isColourAt(image, warningPoint, "#FDD017"));
            verify(isColourAt(image, warningOverDialogPoint, "#FDD017"));

            // Clicks on either toast over the dialog reach the dialog's view under it, and the
            // dialog stays open.
            const view = find(dialog.contentItem, item => item.clicks !== undefined);
            verify(view !== null);
            compare(view.clicks, 0);
            mouseClick(root, toastOverDialogPoint.x, toastOverDialogPoint.y);
            compare(view.clicks, 1);
            mouseClick(root, warningOverDialogPoint.x, warningOverDialogPoint.y);
            compare(view.clicks, 2);
            verify(dialog.opened);
        }

        // The layer fills the window above the dialogs, yet the wheel over a dialog scrolls it.
        function test_theWheelScrollsAnOpenDialogUnderTheLayer(): void {
            createTemporaryObject(overlayComponent, root);
            TavrixDialogHandler.showDialogTavrix(root, tallContent, {
                "opened": opened => testCase.dialog = opened
            });
            tryVerify(() => testCase.dialog !== null && testCase.dialog.opened);
            const area = find(dialog.contentItem, item => item.contentY !== undefined);
            verify(area !== null);
            compare(area.contentY, 0);
            mouseWheel(root, 400, 300, 0, -120);
            tryVerify(() => area.contentY > 0 && !area.moving, 2000);
        }

        function test_withoutDialogClicksPassTheToastAndTheWarningSwipesAway(): void {
            const counter = createTemporaryObject(clickCounter, root);
            const shown = raiseToasts();
            mouseClick(root, toastPoint.x, toastPoint.y);
            compare(counter.clicks, 1);

            // A sideways swipe of more than a third of its width removes the warning.
            verify(CustomSnackBar.hasPersistentToast);
            mouseDrag(root, warningPoint.x, warningPoint.y, -200, 0);
            tryVerify(() => !CustomSnackBar.hasPersistentToast);
            // Gone from the window, not only hidden.
            tryVerify(() => find(shown.layer, item => item.objectName === "persistentToast") === null);
        }

        // Every text of both toasts in the theme's family, as every other view.
        function test_toastTextsUseTheThemesFont(): void {
            const shown = raiseToasts();
            for (const box of [shown.toast, shown.warning]) {
                const texts = [];
                const collect = item => {
                    if (item.font !== undefined && item.text !== undefined && item.text.length > 0)
                        texts.push(item);
                    for (let i = 0; i < item.children.length; ++i)
                        collect(item.children[i]);
                };
                collect(box);
                verify(texts.length >= 2);
                for (const text of texts)
                    compare(text.font.family, Theme.fontFamily);
            }
        }

        function test_aShortSwipeLeavesTheWarning(): void {
            const shown = raiseToasts();
            const restingX = shown.warning.x;
            mouseDrag(root, warningPoint.x, warningPoint.y, -60, 0);
            verify(CustomSnackBar.hasPersistentToast);
            tryCompare(shown.warning, "x", restingX);
        }
    }
}
