import QtQuick
import Qt.labs.lottieqt
import Tavrix

// The splash animation, played once; its end (or an animation that cannot be shown) is
// reported to the loading controller once the controller awaits it.
Item {
    id: root

    property bool hasEnded: false
    // How long one run of the animation takes once its file is read.
    readonly property int nominalMilliseconds: animation.frameRate > 0 ? Math.round((animation.endFrame - animation.startFrame) * 1000 / animation.frameRate) : 0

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

    // Qt Lottie 6.4 can wait forever for a frame drawn on its own thread while the machine is
    // busy, and then never reports the end: the splash ends when it should have, with a margin,
    // so the start never hangs on it.
    Timer {
        interval: animation.status === LottieAnimation.Ready ? root.nominalMilliseconds + 1500 : 8000
        running: !root.hasEnded && animation.status !== LottieAnimation.Error

        onTriggered: root.reportEnd()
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
