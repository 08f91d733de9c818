import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// The application frame: the root navigator's page stack, starting at "/", with the toasts
// drawn above every route.
Item {
    id: root

    Component.onCompleted: TavrixNavigator.toNamed("/")

    StackView {
        id: navigator

        objectName: "rootNavigator"
        anchors.fill: parent

        Connections {
            function onPopRequested(count: int): void {
                for (let i = 0; i < count && navigator.depth > 1; ++i)
                    navigator.pop(StackView.Immediate);
            }

            function onPushRequested(name: string, page: url): void {
                navigator.push(page, {}, navigator.depth === 0 ? StackView.Immediate : StackView.PushTransition);
            }

            target: TavrixNavigator
        }
    }

    ToastOverlay {
        anchors.fill: parent
    }
}
