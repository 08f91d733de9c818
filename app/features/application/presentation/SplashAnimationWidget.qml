import QtQuick
import Qt.labs.lottieqt
import Tavrix

// The splash animation, played once; its end (or an animation that cannot be shown) is
// reported to the loading controller once the controller awaits it.
Item {
    id: root

    property bool hasEnded: false

    function reportEnd(): void {
        if (root.hasEnded)
            return;
        root.hasEnded = true;
        if (LoadApplicationController.isSplashEndAwaited)
            LoadApplicationController.onSplashAnimationEndEvent();
    }

    objectName: "splashAnimationWidget"

    Connections {
        function onIsSplashEndAwaitedChanged(): void {
            if (root.hasEnded && LoadApplicationController.isSplashEndAwaited)
                LoadApplicationController.onSplashAnimationEndEvent();
        }

        target: LoadApplicationController
    }

    LottieAnimation {
        id: animation

        anchors.centerIn: parent
        autoPlay: true
        height: 400
        loops: 1
        source: "qrc:/Tavrix/tavrix_splash_animation.json"
        width: 400

        onFinished: root.reportEnd()
        onStatusChanged: {
            if (animation.status === LottieAnimation.Error)
                root.reportEnd();
        }
    }
}
