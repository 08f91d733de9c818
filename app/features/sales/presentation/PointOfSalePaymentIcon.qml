import QtQuick
import Tavrix

// The way a point-of-sale sale was paid, as an icon: the filled card or cash icon, or the
// outlined payments icon in white for any other way.
TavrixIcon {
    id: root

    required property string paymentType

    objectName: "paymentIcon:" + root.paymentType
    picture: root.paymentType === "card" ? TavrixIcons.cardFilled(28, 28) : root.paymentType === "cash" ? TavrixIcons.cashFilled(28, 28) : TavrixIcons.paymentsIcon(20, 20)
}
