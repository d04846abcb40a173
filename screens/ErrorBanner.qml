import QtQuick
import Quillnest
import Quillnest.Framework

// The failure message over the bottom of the list: white caption text in a red capsule, shown
// while there is a message. A message of more lines keeps the corners of a one-line capsule,
// which leave its text clear.
Rectangle {
    id: banner

    property string text
    property real maximumWidth: 10000

    implicitWidth: Math.min(label.implicitWidth + 16, maximumWidth)
    implicitHeight: label.height + 16
    radius: Math.min(height, oneLine.height + 16) / 2
    color: Qt.rgba(Styles.red.r, Styles.red.g, Styles.red.b, 0.9)

    // Shown only once there is a message, so that a reader never hears an empty notification
    // before it.
    visible: label.text !== ""

    FontMetrics {
        id: oneLine
        font: label.font
    }

    Text {
        id: label
        objectName: "errorBannerText"
        x: 8
        y: 8
        width: banner.width - 16
        text: banner.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Styles.caption
        color: Styles.white
        // Read out as it appears.
        Accessible.role: Accessible.Notification
        Accessible.name: text
    }
}
