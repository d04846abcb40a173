import QtQuick
import Quillnest.Framework

// A count badge: the text in caption 2, on a capsule of its colour at 0.15, the text in the
// colour itself.
Rectangle {
    id: badge

    property string text
    property color tint

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        font.pixelSize: Styles.caption2
        color: badge.tint
    }
}
