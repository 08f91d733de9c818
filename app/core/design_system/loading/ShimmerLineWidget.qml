import QtQuick
import Tavrix

// A placeholder for a line of text.
ShimmerContainer {
    cornerRadius: 4
}
