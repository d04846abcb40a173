import QtQuick
import QtQuick.Window
import Quillnest.Framework

// A separator line, a hairline: one device pixel thick at every scale. Wherever it
// lies, even at a fraction of a pixel, it covers exactly one row of whole device pixels.
Rectangle {
    height: 1 / Screen.devicePixelRatio
    color: Styles.separator
}
