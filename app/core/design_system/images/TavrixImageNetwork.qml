import QtQuick
import Tavrix

// A picture from the network, drawn from the image cache. A box stands in its place until it is
// there: shimmering while it loads, still when there is none to load or it can't be had.
Item {
    id: root

    property string address
    property int fillMode: Image.PreserveAspectCrop
    // Rounds the picture's corners; half the size clips it to a circle.
    property real clipRadius: 0

    implicitWidth: 64
    implicitHeight: 64

    CachedNetworkImage {
        id: picture

        anchors.fill: parent
        address: root.address
        clipRadius: root.clipRadius
        fillMode: root.fillMode === Image.PreserveAspectFit ? CachedNetworkImage.Contain : (root.fillMode === Image.PreserveAspectCrop ? CachedNetworkImage.Cover : CachedNetworkImage.FitHeight)
        opacity: picture.status === CachedNetworkImage.Ready ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.fadeInMs
                easing.type: Easing.InQuad
            }
        }
    }

    ShimmerBoxWidget {
        objectName: "picturePlaceholder"
        anchors.fill: parent
        animated: picture.status === CachedNetworkImage.Loading
        cornerRadius: root.clipRadius > 0 ? root.clipRadius : 12
        opacity: picture.status === CachedNetworkImage.Ready ? 0 : 1
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: Theme.fadeOutMs
                easing.type: Easing.OutQuad
            }
        }
    }
}
