import QtQuick
import Tavrix

// One icon of TavrixIcons, drawn at the size its picture names (or the asset's own size).
Image {
    id: root

    required property tavrixIconPicture picture

    fillMode: Image.PreserveAspectFit
    height: root.picture.height > 0 ? root.picture.height : implicitHeight
    smooth: true
    source: root.picture.source
    sourceSize.height: root.picture.height > 0 ? root.picture.height * Screen.devicePixelRatio : 0
    sourceSize.width: root.picture.width > 0 ? root.picture.width * Screen.devicePixelRatio : 0
    width: root.picture.width > 0 ? root.picture.width : implicitWidth
}
