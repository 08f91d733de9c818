pragma Singleton
import QtQuick
import Tavrix

// Opens any view in the kit's standard dialog over the window of a given item.
QtObject {
    id: root

    // Shows `content` (a Component) in a TavrixStandardDialog of the window of `context`, with the
    // optional `heightMultiplier` (0.8) and `widthMultiplier` (0.4) of `options`. The promise
    // settles when the dialog has closed; `options.opened` receives the dialog when given.
    function showDialogTavrix(context: Item, content: Component, options: var): var {
        const settings = options || {};
        return new Promise((resolve, reject) => {
            if (!context || !context.Window.window || !content) {
                reject("no window to show the dialog in");
                return;
            }
            const dialogComponent = Qt.createComponent("qrc:/Tavrix/TavrixStandardDialog.qml");
            const dialog = dialogComponent.createObject(context, {
                "content": content,
                "heightFraction": settings.heightMultiplier ?? 0.8,
                "widthFraction": settings.widthMultiplier ?? 0.4
            });
            if (!dialog) {
                reject(dialogComponent.errorString());
                return;
            }
            dialog.closed.connect(() => {
                resolve();
                try {
                    dialog.destroy();
                } catch (gone) {
                    // The dialog also closes while the view that opened it is destroyed, and
                    // goes with it.
                }
            });
            if (typeof settings.opened === "function")
                settings.opened(dialog);
            dialog.open();
        });
    }
}
