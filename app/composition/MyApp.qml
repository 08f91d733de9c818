import QtQuick
import QtQuick.Templates as T
import Tavrix

// The application frame: the root navigator's page stack, starting at "/", with the toasts
// drawn above every route. The stack is the bare template with its slide of its own: the
// loading page's first frame needs no control style, which loads with the first page using one.
Item {
    id: root

    // Pages built ahead of their route's opening (TavrixNavigator.prepare), by route name: each
    // an incubator that builds its page a slice at a time between frames.
    property var preparedPages: ({})
    // The prepared pages the stack shows: the stack did not make them, so they are destroyed
    // here when popped, as the stack destroys the pages it made.
    property var pushedPreparedPages: []

    function prepare(name: string, page: url): void {
        if (root.preparedPages[name] !== undefined) {
            root.endBuildingAhead(name);
            return;
        }
        // Compiled already in the background: ready at once, or after the loader thread.
        const component = Qt.createComponent(page, Component.Asynchronous, root);
        const incubate = () => {
            if (component.status === Component.Error)
                console.warn("A page could not be prepared:", component.errorString());
            if (component.status === Component.Loading)
                return;
            if (component.status === Component.Ready && root.preparedPages[name] === undefined) {
                const incubator = component.incubateObject(root, {
                    visible: false
                }, Qt.Asynchronous);
                root.preparedPages[name] = incubator;
                // Built, failed, or finished at once by takePage.
                incubator.onStatusChanged = () => root.endBuildingAhead(name);
            }
            root.endBuildingAhead(name);
        };
        if (component.status === Component.Loading)
            component.statusChanged.connect(incubate);
        else
            incubate();
    }

    // Tells the navigator that no page of `name` is being built, once that is so: the home page's
    // columns then swap their placeholders (HomeContent.qml). On the next turn of the event loop,
    // not from within the end of the build itself, where Qt 6.4 has not yet let go of it.
    function endBuildingAhead(name: string): void {
        const isBuilding = () => {
            const incubator = root.preparedPages[name];
            return incubator !== undefined && incubator.status === Component.Loading;
        };
        if (isBuilding())
            return;
        Qt.callLater(() => {
            if (!isBuilding())
                TavrixNavigator.endBuildingAhead(name);
        });
    }

    // The page prepared for `name`, finished now if it is still being built; else `page`.
    function takePage(name: string, page: url): var {
        const incubator = root.preparedPages[name];
        if (incubator === undefined)
            return page;
        delete root.preparedPages[name];
        if (incubator.status === Component.Loading)
            incubator.forceCompletion();
        if (incubator.status !== Component.Ready)
            return page;
        root.pushedPreparedPages.push(incubator.object);
        return incubator.object;
    }

    function release(page: Item): void {
        const at = root.pushedPreparedPages.indexOf(page);
        if (at < 0)
            return;
        root.pushedPreparedPages.splice(at, 1);
        page.destroy();
    }

    Component.onCompleted: TavrixNavigator.toNamed("/")

    T.StackView {
        id: navigator

        // A page enters from the trailing side and the one below it leaves toward the leading
        // side; going back reverses both.
        readonly property real slideDistance: navigator.mirrored ? -navigator.width : navigator.width

        objectName: "rootNavigator"
        anchors.fill: parent

        popEnter: Transition {
            XAnimator {
                duration: 400
                easing.type: Easing.OutCubic
                from: -navigator.slideDistance
                to: 0
            }
        }
        popExit: Transition {
            XAnimator {
                duration: 400
                easing.type: Easing.OutCubic
                from: 0
                to: navigator.slideDistance
            }
        }
        pushEnter: Transition {
            XAnimator {
                duration: 400
                easing.type: Easing.OutCubic
                from: navigator.slideDistance
                to: 0
            }
        }
        pushExit: Transition {
            XAnimator {
                duration: 400
                easing.type: Easing.OutCubic
                from: 0
                to: -navigator.slideDistance
            }
        }

        Connections {
            function onPopRequested(count: int): void {
                for (let i = 0; i < count && navigator.depth > 1; ++i)
                    root.release(navigator.pop(T.StackView.Immediate));
            }

            function onPrepareRequested(name: string, page: url): void {
                root.prepare(name, page);
            }

            function onPushRequested(name: string, page: url): void {
                navigator.push(root.takePage(name, page), {}, navigator.depth === 0 ? T.StackView.Immediate : T.StackView.PushTransition);
            }

            target: TavrixNavigator
        }
    }

    // Made once the toast service is up, after the first page's first frame, off the thread that
    // draws it: the toasts' layouts and icons are not read before that frame. A toast raised
    // while the overlay is on its way shows once it is there.
    Loader {
        active: CustomSnackBar.isReady
        anchors.fill: parent
        asynchronous: true
        source: "qrc:/Tavrix/ToastOverlay.qml"
    }
}
