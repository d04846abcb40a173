import QtQuick
import QtQuick.Window

// The least a Qt Quick app shows: the yardstick for the app's cold start.
Window {
    width: 390
    height: 844
    visible: true
    color: "white"

    Text {
        anchors.centerIn: parent
        text: "日记"
    }
}
