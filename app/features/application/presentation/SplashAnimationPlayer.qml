import QtQuick
import Qt.labs.lottieqt
import Tavrix

// The splash's Lottie player, in a file of its own: the player's module and plug-in are read
// only once the splash makes it, after the loading page's first frame. It tells the splash how
// long one run takes once the file is read, and when the run has ended or cannot be shown.
LottieAnimation {
    id: animation

    required property SplashAnimationWidget splash

    function report(): void {
        if (animation.status === LottieAnimation.Ready && animation.frameRate > 0) {
            animation.splash.nominalMilliseconds = Math.round((animation.endFrame - animation.startFrame) * 1000 / animation.frameRate);
        } else if (animation.status === LottieAnimation.Error) {
            animation.splash.hasPlayerFailed = true;
            animation.splash.reportEnd();
        }
    }

    autoPlay: true
    loops: 1
    source: "qrc:/Tavrix/tavrix_splash_animation.json"

    Component.onCompleted: animation.report()
    onFinished: animation.splash.reportEnd()
    onStatusChanged: animation.report()
}
