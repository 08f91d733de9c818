import QtQuick
import QtQuick.Templates as T
import Tavrix

// The application frame: the root navigator's page stack, starting at "/", with the toasts
// drawn above every route. The stack is the bare template with its slide of its own: the
// loading page's first frame needs no control style, which loads with the first page using one.
Item {
    id: root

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
                    navigator.pop(T.StackView.Immediate);
            }

            function onPushRequested(name: string, page: url): void {
                navigator.push(page, {}, navigator.depth === 0 ? T.StackView.Immediate : T.StackView.PushTransition);
            }

            target: TavrixNavigator
        }
    }

    ToastOverlay {
        anchors.fill: parent
    }
}
