import QtQuick
import Qt.labs.lottieqt
import Tavrix

// The splash animation, played once; its end (or an animation that cannot be shown) is
// reported to the loading controller once the controller awaits it.
Item {
    id: root

    // Frames drawn with this item in them, counted until the player is made.
    property int framesBegun: 0
    property bool hasEnded: false
    readonly property LottieAnimation animation: player.item as LottieAnimation
    readonly property int status: root.animation ? root.animation.status : LottieAnimation.Null
    // How long one run of the animation takes once its file is read.
    readonly property int nominalMilliseconds: root.animation && root.animation.frameRate > 0 ? Math.round((root.animation.endFrame - root.animation.startFrame) * 1000 / root.animation.frameRate) : 0

    function reportEnd(): void {
        if (root.hasEnded)
            return;
        root.hasEnded = true;
        if (LoadApplicationController.isSplashEndAwaited)
            LoadApplicationController.onSplashAnimationEndEvent();
    }

    objectName: "splashAnimationWidget"

    onStatusChanged: {
        if (root.status === LottieAnimation.Error)
            root.reportEnd();
    }

    Connections {
        function onIsSplashEndAwaitedChanged(): void {
            if (root.hasEnded && LoadApplicationController.isSplashEndAwaited)
                LoadApplicationController.onSplashAnimationEndEvent();
        }

        target: LoadApplicationController
    }

    // The player is made for the frame after the first one with this item in it: the
    // animation's first frame shows nothing yet, and reading and painting it would hold up the
    // first frame of the page. Counted on the GUI thread, before each frame is synchronised.
    Connections {
        function onAfterAnimating(): void {
            if (root.framesBegun++ === 0)
                root.Window.window.update();
            else
                player.active = true;
        }

        enabled: !player.active && root.Window.window !== null
        target: root.Window.window
    }

    // Qt Lottie 6.4 can wait forever for a frame drawn on its own thread while the machine is
    // busy, and then never reports the end: the splash ends when it should have, with a margin,
    // so the start never hangs on it.
    Timer {
        interval: root.status === LottieAnimation.Ready ? root.nominalMilliseconds + 1500 : 8000
        running: !root.hasEnded && root.status !== LottieAnimation.Error

        onTriggered: root.reportEnd()
    }

    Loader {
        id: player

        active: false
        anchors.centerIn: parent
        height: 400
        width: 400

        sourceComponent: LottieAnimation {
            autoPlay: true
            loops: 1
            source: "qrc:/Tavrix/tavrix_splash_animation.json"
        }
    }

    Connections {
        function onFinished(): void {
            root.reportEnd();
        }

        target: root.animation
    }
}
