import QtQuick
import Tavrix

// The splash animation, played once; its end (or an animation that cannot be shown) is
// reported to the loading controller once the controller awaits it.
Item {
    id: root

    // Frames begun with this item in them, counted until the player is asked for.
    property int framesBegun: 0
    property bool hasEnded: false
    // Set by the player: it could not show the animation.
    property bool hasPlayerFailed: false
    // Set by the player once it has read the animation: how long one run takes.
    property int nominalMilliseconds: 0
    readonly property LoadApplicationController controller: Controllers.loadApplication

    function reportEnd(): void {
        if (root.hasEnded)
            return;
        root.hasEnded = true;
        if (root.controller.isSplashEndAwaited)
            root.controller.onSplashAnimationEndEvent();
    }

    objectName: "splashAnimationWidget"

    Connections {
        function onIsSplashEndAwaitedChanged(): void {
            if (root.hasEnded && root.controller.isSplashEndAwaited)
                root.controller.onSplashAnimationEndEvent();
        }

        target: root.controller
    }

    // The player is made for the frame after the first one with this item in it: the
    // animation's first frame shows nothing yet, and reading the player and the animation would
    // hold up the first frame of the page. Counted on the GUI thread, before each frame is
    // synchronised.
    Connections {
        function onAfterAnimating(): void {
            if (root.framesBegun++ === 0)
                root.Window.window.update();
            else
                player.setSource("qrc:/Tavrix/SplashAnimationPlayer.qml", {
                    "splash": root
                });
        }

        enabled: player.status === Loader.Null && root.Window.window !== null
        target: root.Window.window
    }

    // Qt Lottie 6.4 can wait forever for a frame drawn on its own thread while the machine is
    // busy, and then never reports the end: the splash ends when it should have, with a margin,
    // so the start never hangs on it.
    Timer {
        interval: root.nominalMilliseconds > 0 ? root.nominalMilliseconds + 1500 : 8000
        running: !root.hasEnded && !root.hasPlayerFailed

        onTriggered: root.reportEnd()
    }

    Loader {
        id: player

        anchors.centerIn: parent
        height: 400
        width: 400
    }
}
